// Replays the committed seeds and reproducers of the fuzz target "settings".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_settings.cpp"

class TestFuzzSettings : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("settings")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_settings); }
};

QTEST_MAIN(TestFuzzSettings)
#include "tst_fuzz_settings.moc"
