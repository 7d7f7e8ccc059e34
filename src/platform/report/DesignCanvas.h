#pragma once

#include "report/DesignDocument.h"

#include <QHash>
#include <QImage>
#include <QWidget>

namespace report {

// The designer's drawing surface: the bands stacked top to bottom at their
// size in mm, each under a caption strip, with their text objects drawn by
// the engine. Objects are selected, moved and resized with the mouse (a 1 mm
// grid; Alt moves freely) or nudged with the arrow keys (Shift resizes, Alt
// moves by 0.1 mm); a band's bottom edge drags its height; Delete removes the
// selection.
class DesignCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit DesignCanvas(DesignDocument *doc, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which the bands fill a view of that width.
    double zoomToFit(int width) const;

    // Widget coordinates of a band's area (under its caption) and of an
    // object, for hit testing and for tests driving the mouse.
    QRectF bandArea(int band) const;
    QRectF bandCaption(int band) const;
    QRectF objectRect(int band, int object) const;
    double pixelsPerMm() const;

    QSize sizeHint() const override;

    void removeSelection();

signals:
    void editTextRequested();
    void statusMessage(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    void modelChanged();
    double umToPx(int um) const;
    int pxToUm(double px) const;
    double bandTop(int band) const; // top of the caption
    int bandAt(double y) const;     // band whose caption or area holds y; -1 below all
    int handleAt(const QPointF &pos) const;
    int bandEdgeAt(const QPointF &pos) const;
    Selection objectAt(const QPointF &pos) const;
    QList<QRectF> handles(const QRectF &r) const;
    void updateCursor(const QPointF &pos);
    void showGeometry();
    void nudge(int dx, int dy, bool resize);
    void paintImage(QPainter &painter, const TextObject &object, const QRectF &r);

    DesignDocument *m_doc;
    double m_zoom = 1.5;
    Drag m_drag = Drag::None;
    QPointF m_pressPos;
    Template m_before;
    Selection m_dragSelection;
    QRect m_startRect;
    int m_startHeight = 0;
    int m_handle = -1;
    // Pictures of image objects by their bytes or file; a template has few.
    QHash<QString, QImage> m_images;
};

} // namespace report
