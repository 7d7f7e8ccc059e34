// Replays the committed seeds and reproducers of the fuzz target "displayformat".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_displayformat.cpp"

class TestFuzzDisplayformat : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("displayformat")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_displayformat); }
};

QTEST_MAIN(TestFuzzDisplayformat)
#include "tst_fuzz_displayformat.moc"
