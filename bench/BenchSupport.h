// What every benchmark here shares: the size argument, where the database
// lives, paired rounds of ours against a baseline, and the verdict lines.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// "10k", "100000", "1m" → a count; fallback when absent or unreadable.
inline int sizeArg(int argc, char **argv, int index, int fallback)
{
    if (argc <= index)
        return fallback;
    QByteArray a = QByteArray(argv[index]).trimmed().toLower();
    int factor = 1;
    if (a.endsWith('k')) {
        factor = 1000;
        a.chop(1);
    } else if (a.endsWith('m')) {
        factor = 1000000;
        a.chop(1);
    }
    bool ok = false;
    const int n = a.toInt(&ok);
    return ok && n > 0 ? n * factor : fallback;
}

// The engine writes pages synchronously; on disk identical rounds differ
// several times over. A memory file system takes that noise out: the
// runtime folder when there is one, else /dev/shm. Call before anything
// creates a temporary folder. Returns a line saying where the data lives.
inline QString useMemoryTempFolder()
{
    QString where;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(QString::fromLocal8Bit(runtime)).isWritable())
        where = QString::fromLocal8Bit(runtime);
    else if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        where = QStringLiteral("/dev/shm");
    if (where.isEmpty())
        return QStringLiteral("database in %1 (no memory file system found: disk noise stays)")
            .arg(QDir::tempPath());
    qputenv("TMPDIR", where.toLocal8Bit());
    return QStringLiteral("database in %1 (memory file system)").arg(where);
}

// Resident memory of this process in MB.
inline double residentMb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? double(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Ours and a baseline timed in the same round, the order alternating from
// round to round; judged on the median of the per-round ratios.
class Paired
{
public:
    explicit Paired(std::string name)
        : m_name(std::move(name))
    {}

    void round(int index, const std::function<double()> &ours, const std::function<double()> &base)
    {
        double o = 0, b = 0;
        if (index % 2 == 0) {
            o = ours();
            b = base();
        } else {
            b = base();
            o = ours();
        }
        add(o, b);
    }
    void add(double ours, double base)
    {
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::printf("  %s: round %zu ours %.2f ms, baseline %.2f ms\n", m_name.c_str(),
                        m_ratios.size(), ours * 1000, base * 1000);
        m_ours.push_back(ours);
        m_base.push_back(base);
        m_ratios.push_back(base > 0 ? ours / base : 0);
    }

    double ratio() const { return median(m_ratios); }
    double low() const
    {
        return m_ratios.empty() ? 0 : *std::min_element(m_ratios.begin(), m_ratios.end());
    }
    double high() const
    {
        return m_ratios.empty() ? 0 : *std::max_element(m_ratios.begin(), m_ratios.end());
    }
    double ours() const { return median(m_ours); }
    double base() const { return median(m_base); }
    int rounds() const { return int(m_ratios.size()); }
    const std::string &name() const { return m_name; }

    // "<name>: ours X ms, baseline Y ms, ratio median R (spread a–b over n rounds)"
    void print(const char *baseName) const
    {
        std::printf("%s: ours %.1f ms, %s %.1f ms; paired ratio median %.3f (spread %.3f-%.3f "
                    "over %d rounds)\n",
                    m_name.c_str(), ours() * 1000, baseName, base() * 1000, ratio(), low(), high(),
                    rounds());
    }

private:
    std::string m_name;
    std::vector<double> m_ours, m_base, m_ratios;
};

// Collects one verdict per target; the lines are printed last. A target
// set for one size (the 100k of a list, say) is judged at that size only:
// at the others the line says so and gives the figure for the growth table.
class Verdicts
{
public:
    // Whether this run's size is the one the targets are set for.
    void setAtTargetSize(bool at, std::string targetSize)
    {
        m_atTarget = at;
        m_targetSize = std::move(targetSize);
    }
    void check(bool met, const std::string &target, const std::string &figure)
    {
        if (!m_atTarget)
            m_lines.push_back("at this size (the target is set for " + m_targetSize +
                              "): " + target + ": " + figure);
        else
            m_lines.push_back(met ? "verdict: met (" + target + ": " + figure + ")"
                                  : "verdict: missed (" + target + ": " + figure + ")");
    }
    void ratio(const Paired &p, double limit, const std::string &target)
    {
        char figure[96];
        std::snprintf(figure, sizeof figure, "median %.3f, spread %.3f-%.3f, limit %.2f", p.ratio(),
                      p.low(), p.high(), limit);
        check(p.ratio() <= limit, target, figure);
    }
    void print() const
    {
        for (const std::string &line : m_lines)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    std::vector<std::string> m_lines;
    bool m_atTarget = true;
    std::string m_targetSize;
};

// One figure for bench/run-growth, which puts the sizes side by side:
// "growth: <what> = <value> <unit>"; perUnit marks a cost per row or line,
// which must stay flat as the size grows.
inline void growth(const std::string &what, double value, const char *unit, bool perUnit = false)
{
    std::printf("growth: %s%s = %.3f %s\n", perUnit ? "~" : "", what.c_str(), value, unit);
}

inline std::string format(const char *pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

} // namespace bench
