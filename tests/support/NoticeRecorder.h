#pragma once

#include "common/uUtilOtomatikMesaj.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>

namespace velmora::test {

// Records the text of every notice as it is shown. Notices still open when
// the recorder goes are deleted, so a test leaves no window behind.
class NoticeRecorder : public QObject
{
public:
    NoticeRecorder() { qApp->installEventFilter(this); }
    ~NoticeRecorder() override
    {
        qApp->removeEventFilter(this);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (qobject_cast<TfrmOtomatikMesaj *>(w))
                delete w;
        }
    }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *notice = qobject_cast<TfrmOtomatikMesaj *>(watched))
                texts << notice->Text();
        }
        return false;
    }
};

} // namespace velmora::test
