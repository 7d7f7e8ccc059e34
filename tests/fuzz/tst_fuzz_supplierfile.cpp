// Replays the committed seeds and reproducers of the fuzz target "supplierfile".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_supplierfile.cpp"

class TestFuzzSupplierFile : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("supplierfile")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_supplierfile); }
};

QTEST_MAIN(TestFuzzSupplierFile)
#include "tst_fuzz_supplierfile.moc"
