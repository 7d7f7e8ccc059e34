// Replays the committed seeds and reproducers of the fuzz target "expression".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_expression.cpp"

class TestFuzzExpression : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("expression")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_expression); }
};

QTEST_MAIN(TestFuzzExpression)
#include "tst_fuzz_expression.moc"
