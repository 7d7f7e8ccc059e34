// Replays the committed seeds and reproducers of the fuzz target "numberedit".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_numberedit.cpp"

class TestFuzzNumberedit : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("numberedit")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_numberedit); }
};

QTEST_MAIN(TestFuzzNumberedit)
#include "tst_fuzz_numberedit.moc"
