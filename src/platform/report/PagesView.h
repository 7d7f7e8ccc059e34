#pragma once

#include "report/Layout.h"

#include <QAbstractScrollArea>

namespace report {

// Prepared pages painted one under the other, scaled to the view's width;
// or a message in their place when the report could not be laid out.
class PagesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PagesView(QWidget *parent = nullptr);

    void setDocument(const Document &doc);
    void setMessage(const QString &message);
    const Document &document() const { return m_doc; }
    const QString &message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double scale() const; // pixels per µm
    void updateScrollBars();

    Document m_doc;
    QString m_message;
};

} // namespace report
