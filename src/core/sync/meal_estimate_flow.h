#pragma once

#include "core/diet/meal_photo.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_wire.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class SyncCall;
class SyncEngine;

// The way from a picked meal photo to the open meal editor on the diet tab: a thumbnail for the
// new meal's draft, the server's AI estimate when the account's AI status allows one, raced
// against a limit of 60 seconds, and the line that tells the user why the draft is not filled.
// The editor opens after every photo (finished()). A photo picked while another is being
// estimated replaces it: the earlier one ends without a word. Main thread only.
class MealEstimateFlow : public QObject
{
    Q_OBJECT

public:
    static constexpr int limitSeconds = 60;

    static inline const QString notFoodText
        = QStringLiteral("사진에서 음식을 찾지 못했어요. 직접 입력해 주세요.");
    static inline const QString tooLateText
        = QStringLiteral("AI 응답이 너무 늦어요. 칼로리를 직접 입력하거나 잠시 뒤 다시 시도해 주세요.");
    static inline const QString quotaText
        = QStringLiteral("오늘 AI 분석 횟수를 다 썼어요. 칼로리를 직접 입력해 주세요.");
    static inline const QString approvalText
        = QStringLiteral("AI 사진 분석은 승인된 계정만 쓸 수 있어요. 칼로리를 직접 입력해 주세요.");
    static inline const QString signedInSuffix = QStringLiteral(" (관리자가 계정을 확인하면 AI가 열려요)");
    static inline const QString signedOutSuffix
        = QStringLiteral(" (설정 › 동기화에서 계정을 만들면 관리자가 확인 후 AI를 열어 드려요)");

    // The longer side in pixels and the JPEG quality of the two images made from a photo.
    struct Encoding
    {
        int maxPixel;
        double quality;
    };
    // Kept with the meal.
    static constexpr Encoding thumbnail{MealPhoto::thumbnailPixels, MealPhoto::thumbnailQuality};
    // Sent to the server, never stored.
    static constexpr Encoding upload{MealPhoto::uploadPixels, MealPhoto::uploadQuality};

    // Makes a JPEG of the picked bytes scaled to `maxPixel`; none when they are no image.
    using Encoder = std::function<std::optional<QByteArray>(const QByteArray &picked, Encoding encoding)>;
    // MealPhoto::jpeg(), the program's encoder.
    static std::optional<QByteArray> encodePhoto(const QByteArray &picked, Encoding encoding);

    // What the meal editor opens with.
    struct Result
    {
        QDateTime pickedAt; // the moment of the new meal
        std::optional<QByteArray> thumbnail;
        std::optional<MealEstimate> estimate; // an estimate of food: fill the draft from it
        std::optional<QString> message; // the line shown under the meal card
    };

    // Whether an estimate may be asked for: a known status, allowed and enabled, with analyses
    // left today.
    static bool mayAsk(const std::optional<AIStatus> &ai);
    // Why no estimate is asked for: the quota text when the status is allowed but spent, else the
    // approval text with the suffix for a signed-in or a signed-out user.
    static QString refusal(const std::optional<AIStatus> &ai, bool signedIn);

    // `engine` and `clock` must outlive the flow.
    MealEstimateFlow(
        SyncEngine &engine, Clock &clock, Encoder encoder = &encodePhoto, QObject *parent = nullptr);
    ~MealEstimateFlow() override;

    // Starts the flow for newly picked photo bytes, giving up the one under way.
    void start(const QByteArray &picked);
    // The overlay's cancel: the request stops and the editor opens for direct input.
    void cancel();

    // True from the start of the request to the end of its flow (the overlay shows).
    bool isAnalyzing() const { return m_analyzing; }
    // When the request began; the overlay counts seconds from it.
    QDateTime analysisStart() const { return m_analysisStart; }

Q_SIGNALS:
    void analyzingChanged(bool analyzing);
    // Open the meal editor.
    void finished(const MealEstimateFlow::Result &result);

private:
    void conclude(const SyncResult<MealEstimate> &outcome);
    void setAnalyzing(bool analyzing);

    SyncEngine &m_engine;
    Clock &m_clock;
    Encoder m_encoder;
    std::unique_ptr<ClockTimer> m_limit;
    QPointer<SyncCall> m_call;
    Result m_draft;
    quint64 m_flow = 0; // the current flow; reports of earlier ones are dropped
    bool m_analyzing = false;
    bool m_cancelled = false;
    QDateTime m_analysisStart;
};
