#include "core/sync/meal_estimate_flow.h"
#include "sync_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the photo encoder: "photo…" bytes are an image, anything else is not.
std::optional<QByteArray> encode(const QByteArray &picked, MealEstimateFlow::Encoding encoding)
{
    if (!picked.startsWith("photo"))
        return std::nullopt;
    // Starts with the three bytes that open a JPEG, then the pixel limit, then the input. The
    // limit keeps the two encodings of one photo apart: an upload of "photo-1" ends in
    // "1024photo-1".
    return QByteArray("\xFF\xD8\xFF", 3) + QByteArray::number(encoding.maxPixel) + picked;
}

AIStatus status(bool allowed, bool enabled, int used, int limit)
{
    return {
        .allowed = allowed, .enabled = enabled, .source = std::nullopt, .used = used, .dailyLimit = limit};
}

} // namespace

// Asking needs a known status that is allowed, enabled and has used fewer analyses than its limit.
// Approval is checked before quota: an account that isn't allowed gets the approval text even at 3
// of 3, and the quota text is for accounts that are allowed and enabled.
TEST(MealEstimateGate, AsksOnlyWithAnalysesLeftAndExplainsWhyNot)
{
    const QString approvalIn = MealEstimateFlow::approvalText + MealEstimateFlow::signedInSuffix;
    const QString approvalOut = MealEstimateFlow::approvalText + MealEstimateFlow::signedOutSuffix;
    const struct
    {
        const char *name;
        std::optional<AIStatus> ai;
        bool signedIn;
        bool asks;
        QString refusal;
    } cases[] = {
        {"signed out, no status", std::nullopt, false, false, approvalOut},
        {"signed in, no status yet", std::nullopt, true, false, approvalIn},
        {"allowed and enabled with analyses left", status(true, true, 2, 3), true, true, {}},
        {"allowed but not enabled", status(true, false, 0, 5), true, false, approvalIn},
        {"allowed, enabled, quota spent", status(true, true, 3, 3), true, false, MealEstimateFlow::quotaText},
        {"allowed, quota overspent", status(true, true, 5, 3), true, false, MealEstimateFlow::quotaText},
        {"not allowed with quota spent", status(false, true, 3, 3), true, false, approvalIn},
        {"not allowed", status(false, false, 0, 3), true, false, approvalIn},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MealEstimateFlow::mayAsk(c.ai), c.asks);
        // The refusal text has a meaning only when asking is turned down, so the row that may ask
        // leaves it empty and isn't compared.
        if (!c.asks) {
            EXPECT_EQ(MealEstimateFlow::refusal(c.ai, c.signedIn), c.refusal);
        }
    }
}

// Gives each test a device, a flow on that device's engine and the list of results it has
// reported. The flow is declared after the device so that it is destroyed first, while the engine
// it was built on still exists.
class MealEstimateFlowTest : public SyncServerFixture
{
protected:
    void SetUp() override
    {
        SyncServerFixture::SetUp();
        m_device = device(u"a"_s);
        m_flow = std::make_unique<MealEstimateFlow>(m_device->engine(), m_clock, &encode);
        connect();
    }

    // The flow is also the context object, so the connection ends with it.
    void connect()
    {
        QObject::connect(m_flow.get(), &MealEstimateFlow::finished, m_flow.get(),
            [this](const MealEstimateFlow::Result &result) { m_results.append(result); });
    }
    void signIn() { ASSERT_TRUE(m_device->signIn(u"mina"_s, u"password-1"_s, true).ok()); }
    // The result of the flow of one photo that ran to its end.
    MealEstimateFlow::Result run(const QByteArray &picked = "photo-1")
    {
        // Results of earlier runs are removed first; otherwise the wait would end at once and
        // return an old result.
        m_results.clear();
        m_flow->start(picked);
        EXPECT_TRUE(waitFor([&] { return !m_results.isEmpty(); }));
        EXPECT_FALSE(m_flow->isAnalyzing());
        // When the wait failed the list is empty, and value(0) then gives a default result instead
        // of reading out of bounds.
        return m_results.value(0);
    }
    // Counts requests the server has received since the start of the test, including those later
    // cancelled or answered with an error.
    qsizetype estimates() const { return requestsTo("/api/ai/meal").size(); }

    std::unique_ptr<SyncDevice> m_device;
    std::unique_ptr<MealEstimateFlow> m_flow;
    QList<MealEstimateFlow::Result> m_results;
};

TEST_F(MealEstimateFlowTest, FillsTheDraftFromAnEstimateOfFood)
{
    signIn();
    // The spy has to exist before the photo starts, or the first of the two changes would be
    // missed.
    QSignalSpy analyzing(m_flow.get(), &MealEstimateFlow::analyzingChanged);
    const MealEstimateFlow::Result result = run();
    ASSERT_TRUE(result.estimate.has_value());
    EXPECT_EQ(result.estimate->totalKcal, 750);
    EXPECT_EQ(result.message, std::nullopt);
    EXPECT_EQ(result.thumbnail, encode("photo-1", MealEstimateFlow::thumbnail));
    EXPECT_EQ(result.pickedAt, m_clock.now());
    EXPECT_EQ(analyzing.count(), 2) << "the overlay showed and went";
    // The image travels as base64 text in the JSON body, so it is decoded before it is compared
    // with the encoder's output.
    const QByteArray sent = QByteArray::fromBase64(
        bodyOf(requestsTo("/api/ai/meal").last()).value(u"image"_s).toString().toLatin1());
    EXPECT_EQ(sent, encode("photo-1", MealEstimateFlow::upload)) << "the 1024-pixel image goes up";
}

TEST_F(MealEstimateFlowTest, OpensTheEditorWithTheReasonForEveryOtherOutcome)
{
    signIn();
    // The refusal row must stay last: it leaves the device with a status that blocks further
    // requests, and the rows before it need a request to go out.
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        std::function<bool(const QString &)> message;
    } cases[] = {
        {"not food", [this] { m_server.setMealEstimate(MealEstimate{}.toJson()); },
            [](const QString &m) { return m == MealEstimateFlow::notFoodText; }},
        {"no connection",
            [this] { m_server.setFault(SyncTestServer::Fault::dropConnection, u"/api/ai/meal"_s); },
            [](const QString &m) { return m.startsWith(u"서버에 연결할 수 없습니다. ("_s); }},
        {"a server error",
            [this] { m_server.setFault(SyncTestServer::Fault::serverError, u"/api/ai/meal"_s); },
            [](const QString &m) { return m == SyncTestServer::faultText; }},
        {"refused with 402", [this] { m_server.setAIAllowed(u"mina"_s, false); },
            [](const QString &m) { return m == SyncTestServer::aiRefused; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const MealEstimateFlow::Result result = run();
        EXPECT_EQ(result.estimate, std::nullopt) << "a draft is never filled from a failed request";
        EXPECT_TRUE(result.thumbnail.has_value());
        ASSERT_TRUE(result.message.has_value());
        EXPECT_TRUE(c.message(*result.message)) << result.message->toStdString();
        // Cleared after each row so that a fault can't reach the next one.
        m_server.setFault(SyncTestServer::Fault::none);
    }
    // The 402 marked the status: the next photo is refused without a request.
    const qsizetype before = estimates();
    EXPECT_EQ(run().message, MealEstimateFlow::approvalText + MealEstimateFlow::signedInSuffix);
    EXPECT_EQ(estimates(), before);
}

// Neither case may reach the server: the first has no account, and the second has no image to
// send. An unreadable photo also leaves the result without a thumbnail.
TEST_F(MealEstimateFlowTest, RefusesWithoutARequest)
{
    EXPECT_EQ(run().message, MealEstimateFlow::approvalText + MealEstimateFlow::signedOutSuffix);
    signIn();
    const MealEstimateFlow::Result unreadable = run("not an image");
    EXPECT_EQ(unreadable.thumbnail, std::nullopt);
    EXPECT_EQ(unreadable.message, MealEstimateFlow::approvalText + MealEstimateFlow::signedInSuffix);
    EXPECT_EQ(estimates(), 0);
}

TEST_F(MealEstimateFlowTest, GivesUpAfterSixtySeconds)
{
    signIn();
    m_server.setSlowReplyMs(30'000);
    m_server.setFault(SyncTestServer::Fault::slowReply, u"/api/ai/meal"_s);
    m_flow->start("photo-1");
    ASSERT_TRUE(waitFor([&] { return estimates() == 1; }));
    // The flow's limit follows the test clock, so sixty seconds pass without real waiting. At 59
    // it must still be analyzing.
    m_clock.advance(std::chrono::seconds(59));
    EXPECT_TRUE(m_flow->isAnalyzing());
    EXPECT_EQ(m_flow->analysisStart(), m_clock.now().addSecs(-59));
    m_clock.advance(std::chrono::seconds(1));
    // No events are processed between the last second and this check, so the flow has to report
    // the timeout during the advance itself.
    ASSERT_EQ(m_results.size(), 1);
    EXPECT_EQ(m_results[0].message, MealEstimateFlow::tooLateText);
    EXPECT_EQ(m_results[0].estimate, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_results.size(), 1) << "the dropped request reports nothing more";
}

// Cancelling and replacing differ in what is reported: a cancelled flow still gives one result,
// with the thumbnail but no message, while a flow replaced by a new photo gives none.
TEST_F(MealEstimateFlowTest, CancelledOrSupersededFlowsEndQuietly)
{
    signIn();
    m_server.setSlowReplyMs(30'000);
    m_server.setFault(SyncTestServer::Fault::slowReply, u"/api/ai/meal"_s, 1);
    m_flow->start("photo-1");
    ASSERT_TRUE(waitFor([&] { return estimates() == 1; }));
    m_flow->cancel();
    ASSERT_TRUE(waitFor([&] { return !m_results.isEmpty(); }));
    EXPECT_EQ(m_results[0].message, std::nullopt) << "cancelled by the user: no message";
    EXPECT_TRUE(m_results[0].thumbnail.has_value());
    EXPECT_FALSE(m_flow->isAnalyzing());

    m_results.clear();
    m_server.setFault(SyncTestServer::Fault::slowReply, u"/api/ai/meal"_s, 1);
    m_flow->start("photo-slow");
    // The count is 2 because the cancelled request above still counts. Waiting for it makes sure
    // the first photo is really under way when the second replaces it.
    ASSERT_TRUE(waitFor([&] { return estimates() == 2; }));
    m_flow->start("photo-fast");
    ASSERT_TRUE(waitFor([&] { return !m_results.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_results.size(), 1) << "the first flow ended without a word";
    EXPECT_EQ(m_results[0].thumbnail, encode("photo-fast", MealEstimateFlow::thumbnail));
    EXPECT_TRUE(m_results[0].estimate.has_value());
}

TEST(MealEstimateFlowPhotos, MakeBothImagesWithTheProgramsEncoder)
{
    // Wider than tall and wider than the 1024-pixel upload, so the picture has to be scaled down
    // and the limit shows in its width: 2000 by 1000 goes up 1024 wide.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    for (const MealEstimateFlow::Encoding encoding :
        {MealEstimateFlow::thumbnail, MealEstimateFlow::upload}) {
        const std::optional<QByteArray> jpeg = MealEstimateFlow::encodePhoto(png, encoding);
        ASSERT_TRUE(jpeg && jpeg->startsWith("\xFF\xD8\xFF"));
        EXPECT_EQ(QImage::fromData(*jpeg).width(), encoding.maxPixel);
    }
    EXPECT_EQ(MealEstimateFlow::encodePhoto("no image", MealEstimateFlow::thumbnail), std::nullopt);
}
