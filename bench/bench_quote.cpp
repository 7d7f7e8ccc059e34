// Cost of one quote evaluation in exact decimal, beside the binary
// extended-precision evaluation it replaces.

#include "work/QuoteMath.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Times two ways of working out the same quotes, then counts how often they disagree. One
// generated list of lines feeds both sides, and each side reports its median time per evaluation.
// A separate untimed pass then compares their amounts in cents. The results of the timed loops are
// summed into a total that is printed at the end, so the work measured has a visible effect.
constexpr int Evaluations = 1'000'000;
constexpr int Rounds = 7;

struct Line
{
    double u, d, k, q;
};

// Two-decimal rounding at extended precision, halves away from zero.
double BinaryRound(long double x)
{
    const long double p = 1.0L / (10.0L * 10.0L);
    // Adding half a unit before cutting off the fraction rounds to nearest: 2.347 becomes 234.7,
    // then 235.2, then 235, giving 2.35. Negative input subtracts the half instead, so -2.347
    // gives -2.35.
    const long double t = x >= 0 ? truncl(x / p + 0.5L) : truncl(x / p - 0.5L);
    return double(t * p);
}

TQuoteResult BinaryQuote(const Line &l)
{
    const long double u = l.u;
    // Each amount is rounded before the next one builds on it, so a cent lost here carries on.
    // With u 10, d 12.5, k 20 and q 2.5: 60 - 7.5 = 52.50, then 63.00, then 157.50.
    const double p = BinaryRound(double(u * 6 - u * 6 * l.d / 100));
    const double s =
        BinaryRound(static_cast<long double>(p) + static_cast<long double>(p) * l.k / 100);
    const double n = BinaryRound(static_cast<long double>(s) * l.q);
    // A two-decimal double times 100 can land just under the whole number, so llround is used; a
    // plain cast would drop a cent.
    return {true, qint64(std::llround(p * 100)), qint64(std::llround(s * 100)),
            qint64(std::llround(n * 100))};
}

std::vector<Line> MakeLines()
{
    const double discounts[] = {0, 5, 10, 12.5, 15, 20, 25, 35, 40.25};
    const double vats[] = {0, 1, 8, 10, 18, 20};
    const double quantities[] = {1, 2, 2.5, 3, 7, 12.25, 100};
    std::vector<Line> lines;
    lines.reserve(Evaluations);
    for (int i = 0; i < Evaluations; ++i) {
        // The product passes the int range for large i, hence qint64. Prices run from 0.01 to
        // 3000.00, and the mix of the other three values repeats every 126 lines.
        lines.push_back({double(1 + (qint64(i) * 7919) % 300000) / 100.0, discounts[i % 9],
                         vats[i % 6], quantities[i % 7]});
    }
    return lines;
}

template<typename Fn> double MedianNsPerEval(const std::vector<Line> &lines, Fn fn, qint64 &sink)
{
    std::vector<double> rounds;
    for (int r = 0; r < Rounds; ++r) {
        QElapsedTimer t;
        t.start();
        qint64 sum = 0;
        for (const Line &l : lines)
            sum += fn(l).netCents;
        rounds.push_back(double(t.nsecsElapsed()) / double(lines.size()));
        sink += sum;
    }
    std::sort(rounds.begin(), rounds.end());
    // With seven rounds this is the fourth fastest, so one disturbed round does not move the
    // figure.
    return rounds[rounds.size() / 2];
}

} // namespace

int main()
{
    const std::vector<Line> lines = MakeLines();
    qint64 sink = 0;
    const double exact = MedianNsPerEval(
        lines,
        [](const Line &l) {
            return ComputeQuote({l.u, l.d, l.k, l.q, false, 0});
        },
        sink);
    const double binary = MedianNsPerEval(lines, BinaryQuote, sink);

    int differ = 0;
    for (const Line &l : lines) {
        const TQuoteResult a = ComputeQuote({l.u, l.d, l.k, l.q, false, 0});
        const TQuoteResult b = BinaryQuote(l);
        // A line counts once, however many of its three amounts differ.
        if (a.discountedCents != b.discountedCents || a.salesCents != b.salesCents ||
            a.netCents != b.netCents)
            ++differ;
    }

    std::printf("quote evaluations: %d, median of %d rounds\n", Evaluations, Rounds);
    std::printf("exact decimal:             %8.1f ns per evaluation\n", exact);
    std::printf("binary extended reference: %8.1f ns per evaluation\n", binary);
    std::printf("ratio exact / binary:      %8.2f\n", exact / binary);
    std::printf("lines where binary loses a cent: %d of %d (%.1f %%)\n", differ, Evaluations,
                100.0 * differ / Evaluations);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
