/*
 * Times the quick-add parser over a fixed set of Korean task lines and holds its cost to a
 * multiple of a plain word split. The lines are built once, outside the timed loop, and each
 * iteration runs both passes over them back to back. The summed times give the ratio that the goal
 * checks.
 */
#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/tasks/quick_add_parser.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// 1,000 varied lines as people type and dictate them: day words, dates, times, tags, marks,
// repeat rules, reminders and plain titles, mixed deterministically.
QStringList corpus()
{
    const QStringList days{u"내일"_s, u"모레"_s, u"다음 주 수요일"_s, u"금요일에"_s, u"10/20"_s, u"1월 5일"_s,
        u"다다음주까지"_s, u"매월 첫째 주 화요일"_s, u""_s, u"격주 월요일"_s};
    const QStringList times{
        u"3시"_s, u"오후 2시 반"_s, u"저녁7시"_s, u"9:30"_s, u""_s, u"아침 8시반에"_s, u"밤 10시 30분"_s};
    const QStringList titles{u"출시 일정 회의"_s, u"치과 예약"_s, u"보고서 제출"_s, u"엄마 생신 선물 사기"_s,
        u"운동"_s, u"장보기"_s, u"월말 정산 자료 준비"_s, u"팀 미팅"_s};
    const QStringList tails{u"#개인금융부 !p1"_s, u"1시간 전에 알려줘"_s, u"추가해줘"_s, u"!!"_s, u""_s,
        u"30분 전 알림"_s, u"있어"_s, u"#없는프로젝트"_s, u"하루 전에 알려줘"_s};
    QStringList lines;
    for (int i = 0; i < 1000; ++i) {
        // The divisors 1, 3, 7 and 11 make the lists advance at different speeds, so their
        // pairings vary. For i = 37 the indexes are 7, 4, 5 and 3.
        QStringList parts{days.at(i % days.size()), titles.at((i / 3) % titles.size()),
            times.at((i / 7) % times.size()), tails.at((i / 11) % tails.size())};
        // A null QString equals an empty one, so blank parts go and the join leaves no doubled or
        // trailing spaces.
        parts.removeAll(QString());
        lines.append(parts.join(u' '));
    }
    return lines;
}

// Parsing against splitting the same lines into words (target: under 30 times the split).
void BM_ParseCorpus(benchmark::State &state)
{
    const QStringList lines = corpus();
    const QDateTime now = Dates::make(2026, 10, 16, 10, 0);
    // The corpus also tags a project that is not listed here.
    const QStringList projects{u"개인금융부"_s, u"건강"_s, u"집안일"_s};
    using Clock = std::chrono::steady_clock;
    Clock::duration parseTime{}, splitTime{};
    qint64 parsed = 0;
    qint64 words = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const QString &line : lines)
            benchmark::DoNotOptimize(QuickAddParser::parse(line, now, projects));
        const auto t1 = Clock::now();
        for (const QString &line : lines) {
            const QStringList split = line.split(u' ', Qt::SkipEmptyParts);
            words += split.size();
            benchmark::DoNotOptimize(split);
        }
        const auto t2 = Clock::now();
        parseTime += t1 - t0;
        splitTime += t2 - t1;
        parsed += lines.size();
    }
    // Both sums cover the same iterations, so their number cancels out, unlike in the line and
    // word totals below.
    const double ratio = double(parseTime.count()) / double(splitTime.count());
    state.counters["lines_parsed"] = double(parsed);
    state.counters["words_split"] = double(words);
    state.counters["lines_per_second"] = double(parsed) / std::chrono::duration<double>(parseTime).count();
    goals.did("lines parsed", parsed > 0 && words > 0);
    goals.atMost("ratio_parse_to_split", ratio, 30);
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

} // namespace
