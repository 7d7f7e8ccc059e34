// Replays the committed seeds and reproducers of the fuzz target "taxnumber".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_taxnumber.cpp"

class TestFuzzTaxnumber : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("taxnumber")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_taxnumber); }
};

QTEST_MAIN(TestFuzzTaxnumber)
#include "tst_fuzz_taxnumber.moc"
