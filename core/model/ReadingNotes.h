#pragma once

namespace torv {

// What reading a table changed without refusing it: the fields that hold no
// number and read 0, and the rows whose lines hold another number of fields
// than the last line, which fixes the columns (the pieces of a line cut for
// its length are not counted). The first of each is 1-based, with its column
// or its count of fields; all are 0 when there is none.
struct ReadingNotes {
    int cellsWithoutNumber = 0;
    int firstWithoutNumberRow = 0;
    int firstWithoutNumberColumn = 0;
    int rowsOfOtherWidth = 0;
    int firstOtherWidthRow = 0;
    int firstOtherWidthFields = 0;
};

}  // namespace torv
