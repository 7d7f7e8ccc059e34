// Replays the committed seeds and reproducers of the fuzz target "recoveryfile".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_recoveryfile.cpp"

class TestFuzzRecoveryFile : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("recoveryfile")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_recoveryfile); }
};

QTEST_MAIN(TestFuzzRecoveryFile)
#include "tst_fuzz_recoveryfile.moc"
