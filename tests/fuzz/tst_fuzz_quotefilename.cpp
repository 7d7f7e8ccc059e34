// Replays the committed seeds and reproducers of the fuzz target "quotefilename".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_quotefilename.cpp"

class TestFuzzQuotefilename : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("quotefilename")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_quotefilename); }
};

QTEST_MAIN(TestFuzzQuotefilename)
#include "tst_fuzz_quotefilename.moc"
