// Replays the committed seeds and reproducers of the fuzz target "languagefile".
#define VELMORA_FUZZ_REPLAY
#include "../../fuzz/Replay.h"
#include "../../fuzz/fuzz_languagefile.cpp"

class TestFuzzLanguagefile : public QObject
{
    Q_OBJECT

private slots:
    void replay_data() { velmora::fuzz::addReplayRows(QStringLiteral("languagefile")); }
    void replay() { velmora::fuzz::replayRow(&velmoraFuzz_languagefile); }
};

QTEST_MAIN(TestFuzzLanguagefile)
#include "tst_fuzz_languagefile.moc"
