// Replays the committed seeds and reproducers of the fuzz target "paste".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_paste.cpp"

class TestFuzzPaste : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("paste")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_paste); }
};

QTEST_MAIN(TestFuzzPaste)
#include "tst_fuzz_paste.moc"
