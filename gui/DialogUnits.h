#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace torv {

// Converts dialog units into pixels of a font, so that a form laid out in
// dialog units keeps its proportions with any font and screen: a horizontal
// unit is a quarter of the font's average letter width, a vertical unit an
// eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

private:
    int m_baseWidth;
    int m_baseHeight;
};

}  // namespace torv
