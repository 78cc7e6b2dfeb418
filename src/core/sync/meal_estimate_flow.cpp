/*
 * Takes a picked photo to one finished() result, unless another photo replaces it first. start()
 * either finishes at once with a refusal or sends the request and starts the limit; from then on
 * the reply, the timer and cancel() all lead to conclude(). The first to get there clears
 * m_analyzing, and later ones find it cleared and return. The flow number keeps reports of a
 * replaced photo out of the current flow.
 */
#include "core/sync/meal_estimate_flow.h"

#include "core/sync/sync_engine.h"
#include "platform/api/clock.h"

using namespace Qt::StringLiterals;

std::optional<QByteArray> MealEstimateFlow::encodePhoto(const QByteArray &picked, Encoding encoding)
{
    return MealPhoto::jpeg(picked, encoding.maxPixel, encoding.quality);
}

bool MealEstimateFlow::mayAsk(const std::optional<AIStatus> &ai)
{
    // The difference is taken in 64 bits and may be negative: a limit of 5 with 7 used leaves -2,
    // so no request.
    return ai && ai->allowed && ai->enabled && qint64(ai->dailyLimit) - ai->used > 0;
}

QString MealEstimateFlow::refusal(const std::optional<AIStatus> &ai, bool signedIn)
{
    // Whether the account is enabled does not count here: allowed with analyses left gets the
    // approval text.
    if (ai && ai->allowed && qint64(ai->dailyLimit) - ai->used <= 0)
        return quotaText;
    return approvalText + (signedIn ? signedInSuffix : signedOutSuffix);
}

MealEstimateFlow::MealEstimateFlow(SyncEngine &engine, Clock &clock, Encoder encoder, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_clock(clock)
    , m_encoder(std::move(encoder))
    , m_limit(clock.makeTimer())
{
    connect(m_limit.get(), &ClockTimer::timeout, this, [this] {
        // The request is dropped: a reply after the limit changes nothing.
        if (m_call)
            m_call->cancel();
        conclude(SyncError::server(tooLateText));
    });
}

MealEstimateFlow::~MealEstimateFlow() = default;

void MealEstimateFlow::start(const QByteArray &picked)
{
    // The flow under way ends here, silently; its report is dropped by its number.
    const quint64 flow = ++m_flow;
    m_limit->stop();
    if (m_call)
        m_call->cancel();
    m_call = nullptr;
    m_cancelled = false;
    // For a replaced flow, listeners see analyzing go off here and, if the new photo is sent, on
    // again below.
    setAnalyzing(false);

    m_draft = Result{m_clock.now(), m_encoder(picked, thumbnail), std::nullopt, std::nullopt};
    const std::optional<QByteArray> image
        = mayAsk(m_engine.ai()) ? m_encoder(picked, upload) : std::optional<QByteArray>();
    if (!image) {
        m_draft.message = refusal(m_engine.ai(), m_engine.isSignedIn());
        Q_EMIT finished(m_draft);
        return;
    }
    m_analysisStart = m_clock.now();
    // Raised before the request goes out, because conclude() ignores outcomes while it is false.
    setAnalyzing(true);
    m_limit->start(std::chrono::seconds(limitSeconds));
    m_call = m_engine.analyzeMeal(*image, QString(), this, [this, flow](SyncResult<MealEstimate> outcome) {
        if (flow == m_flow)
            conclude(outcome);
    });
}

void MealEstimateFlow::cancel()
{
    if (!m_analyzing)
        return;
    // Noted before the request is stopped, so that whatever failure it then reports, no message is
    // shown.
    m_cancelled = true;
    m_limit->stop();
    // A live call brings its own report to conclude(); without one the outcome is supplied here.
    if (m_call)
        m_call->cancel();
    else
        conclude(SyncError::cancelled());
}

void MealEstimateFlow::conclude(const SyncResult<MealEstimate> &outcome)
{
    if (!m_analyzing)
        return;
    m_limit->stop();
    m_call = nullptr;
    // A copy, since a slot of finished() may call start(), which overwrites m_draft.
    Result result = m_draft;
    if (outcome.ok()) {
        if (outcome.value().isFood)
            result.estimate = outcome.value();
        else
            result.message = notFoodText;
    } else if (!outcome.failure().is(SyncError::Kind::cancelled) && !m_cancelled) {
        result.message = outcome.failure().description();
    }
    // Lowered before finished(), so isAnalyzing() is already false when the editor is told to
    // open.
    setAnalyzing(false);
    Q_EMIT finished(result);
}

void MealEstimateFlow::setAnalyzing(bool analyzing)
{
    if (m_analyzing == analyzing)
        return;
    m_analyzing = analyzing;
    Q_EMIT analyzingChanged(analyzing);
}
