// Replays the committed seeds and reproducers of the fuzz target "databaselocation".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_databaselocation.cpp"

class TestFuzzDatabaselocation : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("databaselocation")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_databaselocation); }
};

QTEST_MAIN(TestFuzzDatabaselocation)
#include "tst_fuzz_databaselocation.moc"
