/*
 * Supplies the program's messages and report labels as Windows-1251 strings, converting each from
 * a UTF-8 literal through Cp1251FromUtf8. Fixed texts come from accessors stamped out by one
 * macro, which convert once and then hand out the same string. Texts that carry a limit or a file
 * name are ordinary functions that assemble the sentence in UTF-8, convert it as a whole and
 * return a new string on each call.
 */
#include "Texts.h"

#include "Cp1251.h"

namespace torv {

// The function-local static is converted at the first call, so a text nobody asks for costs
// nothing and no other static initializer can meet it unbuilt. Initialization is thread-safe, and
// the returned reference stays valid until static objects are destroyed at exit.
#define TORV_TEXT(name, utf8)                                \
    const std::string& name()                                \
    {                                                        \
        static const std::string text = Cp1251FromUtf8(utf8); \
        return text;                                         \
    }

namespace Texts {

// Spaces at the start or end of a literal are part of the text and reach the caller unchanged. The
// long help text is one macro argument made of adjacent literals: a comma between them, outside
// the quotes, would split it into two arguments and break the expansion.
TORV_TEXT(AppTitle, "TORV_RURU")
TORV_TEXT(OpenFailed, "Файл не может быть открыт из-за ошибки : ")
TORV_TEXT(NoVariables, "Файл показателей возможно испорчен ненужными пустыми символами и строками.")
TORV_TEXT(LinesDropped, "В таблице больше 10 000 строк: прочитаны только первые 10 000.")
TORV_TEXT(NoTarget, "Нет переменной-цели...")
TORV_TEXT(OnlyOneTarget, "Нужна только ОДНА переменная-цель...")
TORV_TEXT(NoTargetValue, "Нет ЗНАЧЕНИЯ цели...")
TORV_TEXT(DurationPrefix, " Время выполнения :")
TORV_TEXT(DurationSuffix, " сек.")
TORV_TEXT(NoErrorMessage, "No error message is available.")
TORV_TEXT(OutOfMemory, "Недостаточно памяти.")
TORV_TEXT(RunStopped, "Расчёт остановлен.")
TORV_TEXT(NoTargetRows, "Нет целевых строк.")
TORV_TEXT(NoNonTargetRows, "Нет НЕцелевых строк.")
TORV_TEXT(AllTargetRowsCollide, "Все целевые строки совпали с нецелевыми. Нет импликаций.")
TORV_TEXT(TargetRowsPrefix, " Целевых строк :")
TORV_TEXT(ProcessingPrefix, " Обрабатывается : ")
TORV_TEXT(ProcessingRows, "Идет обработка строк, подождите ... ")
TORV_TEXT(ResultInFile, " Результат в файле: ")
TORV_TEXT(DirectHeader, "Импликации ПРЯМЫЕ из файла : ")
TORV_TEXT(InverseHeader, "Импликации ОБРАТНЫЕ из файла : ")
TORV_TEXT(TargetLine, "Переменная цели :")
TORV_TEXT(ValueLine, "Значение цели :")
TORV_TEXT(MaskLine, "Маска :")
TORV_TEXT(CollisionLine, "Совпало целевых и нецелевых строк: ")
TORV_TEXT(RowsLine, "Строки: ")
TORV_TEXT(CannotOpenOutput, "Невозможно открыть выходной файл.")
TORV_TEXT(WriteFailed, "Не удалось записать выходной файл ")
TORV_TEXT(HelpText,
          "Программа вычисляет модель ТОРВ.Это совокупность интервалов связанных логическим И.Интервалы показывают "
          "пределы изменения наиболее весомых переменных в данном процессе и мощность (ранг) данной логической "
          "связки.Анализ ТОРВ позволяет выделить наиболее значимые переменные или их совокупность для данного "
          "процесса. Например влияние на заболеваемостьприродных или социальных факторов.Программа обрабатывает "
          "входной текстовый файл . Это прямоугольная таблица чисел с разделителями в виде запятой , точки с "
          "запятой, пробела или знака табуляции. Максимальный размер файла: 10 000 строк по 200 чисел. Каждая "
          "колонка таблицы описывает поведение во времени некоторых переменных X1,X2,... Одна из колонок описывает "
          "поведение целевой переменной. Желательно наличие не более 8-10 нецелевых строк подобранных случайным "
          "образом в ближайшей окрестности на одну целевую.  Из меню File файл можно открыть. В окне  ПЕРЕМЕННЫЕ "
          "появятся строки вида: X1->0.4 ... .Число после названия переменной - ее первое значение в соотв. "
          "колонке . Так сделано для удобства пользователя при выборе целевой переменной и ее значения. Эта "
          "переменная щелчком мыши на ней вносится в окно цели. Для возможного исключения из расчета нескольких "
          "переменных (их маскировки) нужно последовательно щелкнуть по ним в окне ПЕРЕМЕННЫЕ. Числовое значение "
          "цели вносится в соотв. окно с клавиатуры. При запуске программы в этом окне установлено по умолчанию "
          "1.0. После нажатия кнопки RUN запускается процесс вычислений ТОРВ. Результат отображается и "
          "записывается в файлы TORV.txt, RImp.txt, ZnW.txt . Путь к этим файлам  виден в соотв. окне.")

std::string LinesDroppedPast(int limit)
{
    // Thousands apart by a space, as the texts write 10 000.
    std::string digits = std::to_string(limit);
    // Working from the right keeps the positions still to be visited unshifted by earlier inserts:
    // 1234567 becomes "1234 567" at 4, then "1 234 567" at 1. The index is signed so that a number
    // of one or two digits starts below zero and skips the loop; three digits start at 0 and get
    // no leading space.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    // The digits and spaces are plain ASCII, so they can join the UTF-8 text before the
    // conversion.
    return Cp1251FromUtf8("В таблице больше " + digits + " строк: прочитаны только первые " + digits + ".");
}

// The name is joined to UTF-8 text before the conversion, so it has to be UTF-8 itself; a name
// already in Windows-1251 would be converted a second time.
std::string KeptAfterInterruptedSet(const std::string& name)
{
    return Cp1251FromUtf8("Файл " + name + " изменён после прерванной записи результатов и оставлен как есть; "
                          "остальные файлы результатов возвращены к прежней версии.");
}

}  // namespace Texts

}  // namespace torv
