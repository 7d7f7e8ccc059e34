// Replays the committed seeds and reproducers of the fuzz target "sqlparams".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_sqlparams.cpp"

class TestFuzzSqlparams : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("sqlparams")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_sqlparams); }
};

QTEST_MAIN(TestFuzzSqlparams)
#include "tst_fuzz_sqlparams.moc"
