// Replays the committed seeds and reproducers of the fuzz target "template".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_template.cpp"

class TestFuzzTemplate : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("template")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_template); }
};

QTEST_MAIN(TestFuzzTemplate)
#include "tst_fuzz_template.moc"
