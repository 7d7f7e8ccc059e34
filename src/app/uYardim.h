#pragma once

#include <QDialog>

class QTextEdit;

// How a quotation is made, step by step. Opened anew by every "Yardım"
// command, owned by the window that opened it, freed when closed.
class TfrmYardim : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmYardim(QWidget *Owner);

    // Creates, captions and shows a new help window without waiting.
    static TfrmYardim *OpenNew(QWidget *Owner);

    void FormCreate();
    void FormClose(QCloseEvent *e);

    QTextEdit *reYardim = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool m_placed = false;
};
