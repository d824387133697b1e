#pragma once

#include <QWidget>

#include "ModelData.h"

class QPainter;

namespace torv {

// The picture of one term: per factor its variable's axis, the table's rows
// as dots in the class and other colours with the covered rows ringed, and
// the interval as a band whose closed ends are solid lines with filled
// marks and whose open ends are dashed lines with hollow marks.
class TermPicture : public QWidget {
    Q_OBJECT
public:
    explicit TermPicture(QWidget* parent);

    // data must outlive the picture or the next call; no term shows nothing.
    void Show(const ModelData* data, int termIndex);
    int TermIndex() const { return m_term; }

    static void Paint(QPainter& painter, QSizeF size, const ModelData& data, int termIndex);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ModelData* m_data = nullptr;
    int m_term = -1;
};

}  // namespace torv
