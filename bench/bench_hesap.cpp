// The calculator strip of a shown work window: what one change of an input
// costs (the recalculation and the three editors it writes), beside the pure
// quote arithmetic alone, and what else the change sets off: layout requests,
// and database work (the connection is closed meanwhile, so any statement
// would end in an error box, which is counted instead of shown). Then one
// click on a price cell, as the mouse sends it: how many cell transfers and
// computations it makes, and what a keystroke typed into the strip costs.
#include "support/AppTestFolder.h"

#include "data/uDM.h"
#include "db/Connection.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "work/QuoteMath.h"
#include "work/uZelvaran.h"

#include "ui/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Changes = 100'000;
constexpr int PureEvaluations = 1'000'000;
constexpr int Rounds = 5;
constexpr int Clicks = 200;
constexpr int Keystrokes = 20'000;

// A left click on a cell of a view, press and release, as the mouse sends it.
void ClickCell(ui::GridView *view, int visualRow, int column)
{
    const QModelIndex index = view->model()->index(visualRow, column);
    view->scrollTo(index);
    const QPointF at = view->visualRect(index).center();
    const QPointF global = view->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
}

void Key(QWidget *w, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Counts layout requests anywhere in the window while the changes run.
class TLayoutCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

template<typename Fn> double MedianNs(int n, Fn fn)
{
    std::vector<double> rounds;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            fn(i);
        rounds.push_back(double(t.nsecsElapsed()) / n);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QTemporaryDir settings;
    velmora::test::AppTestFolder folder;
    if (!folder.create()) {
        std::fprintf(stderr, "%s\n", qPrintable(folder.errorString()));
        return 1;
    }
    folder.connectDataModule();

    auto *form = new TfrmZelvaran;
    form->show();
    QApplication::processEvents();
    form->txtBirimFiyat->setValue(1220.55);
    QApplication::processEvents();

    const double discounts[] = {0, 5, 12.5, 20, 35, 40.25};
    const double quantities[] = {1, 2, 2.5, 3, 12.25};

    int boxes = 0;
    ui::setMessageBoxResponder([&boxes](const ui::MessageBoxRequest &) {
        ++boxes;
        return QMessageBox::Ok;
    });
    DM->ConFbVelmora->disconnect();
    TLayoutCounter layouts;
    app.installEventFilter(&layouts);
    // One change of the quantity as typed: the editor commits it and the
    // calculator writes P, S and N.
    const double perChange = MedianNs(Changes, [&](int i) {
        form->txtMiktar->setValue(quantities[i % 5]);
        if (i % 97 == 0)
            form->txtIskonto->setValue(discounts[i % 6]);
    });
    QApplication::processEvents();
    app.removeEventFilter(&layouts);

    qint64 sink = 0;
    const double pure = MedianNs(PureEvaluations, [&](int i) {
        TQuoteInput in{1220.55, discounts[i % 6], 20, quantities[i % 5], false, 0};
        sink += ComputeQuote(in).netCents;
    });

    // One click on a price cell of another row, then of the same cell again.
    ui::GridView *view = form->grProfilDBTableView1;
    const int price = view->columnIndexOfField(u"HR_200");
    int clickTransfers = 0;
    int clickComputations = 0;
    int unitWrites = 0;
    QObject::connect(form->txtBirimFiyat, &ui::NumberEdit::valueChanged, [&] { ++unitWrites; });
    const int rows = std::max(2, std::min(view->visibleRowCount(), 20));
    QElapsedTimer clickClock;
    clickClock.start();
    for (int i = 0; i < Clicks; ++i) {
        const int t0 = form->FHesap->transfers();
        const int c0 = form->FHesap->computations();
        ClickCell(view, i % rows, price);
        clickTransfers = std::max(clickTransfers, form->FHesap->transfers() - t0);
        clickComputations = std::max(clickComputations, form->FHesap->computations() - c0);
    }
    const double perClick = double(clickClock.nsecsElapsed()) / Clicks;

    // Keystrokes typed into the discount: a digit and its backspace, each
    // committed and computed.
    form->txtIskonto->setFocus();
    form->txtIskonto->selectAll();
    Key(form->txtIskonto, Qt::Key_1, QStringLiteral("1"));
    const int k0 = form->FHesap->computations();
    const double perKey = MedianNs(Keystrokes, [&](int i) {
        if (i % 2 == 0)
            Key(form->txtIskonto, Qt::Key_2, QStringLiteral("2"));
        else
            Key(form->txtIskonto, Qt::Key_Backspace, QString());
    });
    // The same keys in a plain line edit of the strip's size: what Qt itself
    // spends on a keystroke, beside which the strip's own share shows.
    auto *plain = new QLineEdit(form->lytHesapPanel);
    plain->setGeometry(form->txtIskonto->geometry());
    plain->show();
    plain->setFocus();
    Key(plain, Qt::Key_1, QStringLiteral("1"));
    const double perPlainKey = MedianNs(Keystrokes, [&](int i) {
        if (i % 2 == 0)
            Key(plain, Qt::Key_2, QStringLiteral("2"));
        else
            Key(plain, Qt::Key_Backspace, QString());
    });
    delete plain;
    const double computationsPerKey =
        double(form->FHesap->computations() - k0) / (double(Keystrokes) * Rounds);

    std::printf("calculator strip, %d changes of an input, median of %d rounds\n", Changes, Rounds);
    std::printf("one change (recalculate, write 3 editors): %8.0f ns\n", perChange);
    std::printf("pure quote arithmetic alone:               %8.1f ns per evaluation\n", pure);
    std::printf("ratio change / arithmetic:                 %8.1f\n", perChange / pure);
    std::printf("layout requests during the changes:        %8d\n", layouts.count);
    std::printf("errors from database work:                 %8d\n", boxes);
    std::printf("one click on a price cell (%d clicks):\n", Clicks);
    std::printf("  cell transfers per click, at most:      %8d\n", clickTransfers);
    std::printf("  computations per click, at most:        %8d\n", clickComputations);
    std::printf("  unit price writes over all clicks:      %8d\n", unitWrites);
    std::printf("  time per click (press and release):     %8.0f ns\n", perClick);
    std::printf("keystroke in the strip (digit or backspace, median of %d rounds):\n", Rounds);
    std::printf("  time per keystroke:                     %8.0f ns (before the strip's model: "
                "15-18 us)\n",
                perKey);
    std::printf("  computations per keystroke:             %8.2f\n", computationsPerKey);
    std::printf("  the same keys in a plain line edit:     %8.0f ns (strip's own share %.0f ns)\n",
                perPlainKey, perKey - perPlainKey);
    std::printf("(checksum %lld, last net %s)\n", static_cast<long long>(sink),
                qPrintable(form->txtNetTutar->text()));
    delete form;
    return 0;
}
