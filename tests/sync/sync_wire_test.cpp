/*
 * Runs literal JSON and typed addresses through the sync layer's readers, writers and address
 * rules and compares the outcome with tables of expected values. A JSON text goes through `parse`
 * into `WireObject::parse` together with the target type's own `read` function, and comes back as
 * a SyncResult that holds either the value or a failure naming the path of the offending key. In
 * the other direction `text` flattens `toJson()` to bytes, for exact comparison or for reading
 * back. The last two tests need no JSON: they check how a typed address is completed or refused,
 * and which redirect targets may be followed.
 */
#include "core/sync/sync_api.h"
#include "core/sync/sync_error.h"
#include "core/sync/sync_record.h"
#include "core/sync/sync_wire.h"
#include "core/sync/wire_object.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// `decode` is a function such as `&SyncRecord::read`, so the result type follows from the reader
// that the caller names. QByteArray copies the literal up to its terminating zero.
template <class Decode> auto parse(const char *json, Decode decode)
{
    return WireObject::parse(QByteArray(json), decode);
}

// A failure that is not a read error yields a fixed placeholder instead of dereferencing an empty
// pointer or optional, so a wrong kind of failure shows up as a readable mismatch. An empty string
// is a real answer: the text as a whole could not be read, as for `[1,2]` or `<html>`.
QString failurePath(const SyncFailure &failure)
{
    return failure.readError() ? failure.readError()->path : u"<not a read error>"_s;
}

// QJsonObject keeps its keys sorted and Compact adds no whitespace, so the expected literals list
// the keys alphabetically, whatever order `toJson()` inserts them in.
QByteArray text(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(SyncError, DescribesEveryKindInKorean)
{
    // The unauthorized, aiNotAllowed and server rows must return their text unchanged. The network
    // row instead puts the low-level reason in parentheses after a general sentence, and badURL
    // and cancelled carry no text, so theirs is fixed.
    const struct
    {
        SyncError error;
        QString description;
    } cases[] = {
        {SyncError::unauthorized(u"다시 로그인하세요"_s), u"다시 로그인하세요"_s},
        {SyncError::aiNotAllowed(u"허용 안 됨"_s), u"허용 안 됨"_s},
        {SyncError::server(u"서버 오류 (500)"_s), u"서버 오류 (500)"_s},
        {SyncError::network(u"Connection refused"_s), u"서버에 연결할 수 없습니다. (Connection refused)"_s},
        {SyncError::badURL(), u"서버 주소가 올바르지 않습니다."_s},
        {SyncError::cancelled(), u"취소됨"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(c.error.description(), c.description);
        // Wrapping the error in a SyncFailure must not alter the text, so code that holds only the
        // failure can show it directly.
        EXPECT_EQ(SyncFailure(c.error).description(), c.description);
    }
    // Equality takes in both the kind and the text: the same kind with another text differs, and
    // so does the same text under another kind.
    EXPECT_EQ(SyncError::badURL(), SyncError::badURL());
    EXPECT_NE(SyncError::server(u"a"_s), SyncError::server(u"b"_s));
    EXPECT_NE(SyncError::server(u"a"_s), SyncError::unauthorized(u"a"_s));
    // The path is appended in parentheses. With an empty path the parentheses go too, rather than
    // staying behind empty.
    EXPECT_EQ(WireReadError{u"changes[0].deleted"_s}.description(),
        u"서버의 응답을 읽을 수 없습니다. (changes[0].deleted)"_s);
    EXPECT_EQ(WireReadError{}.description(), u"서버의 응답을 읽을 수 없습니다."_s);
}

TEST(SyncRecord, ReadsRequiredAndOptionalKeysStrictly)
{
    // An optional key (`data`, `seq`) may be missing or null, and both read as nullopt, but a
    // value of the wrong type there still fails the record. For the required `deleted`, null
    // counts as a failure just as absence does. Numbers are judged by value, not spelling: `9.0`
    // is a whole seq, `1.5` is not. Unknown keys such as `extra` are ignored.
    const struct
    {
        const char *name;
        const char *json;
        std::optional<SyncRecord> record; // none: the read fails at `path`
        QString path;
    } cases[] = {
        {"live, pulled",
            R"({"type":"note","id":"A0000000-0000-4000-8000-00000000ABCD","updatedAt":1760000000123,"deleted":false,"data":"{\"title\":\"t\"}","seq":7})",
            SyncRecord{u"note"_s, u"A0000000-0000-4000-8000-00000000ABCD"_s, 1760000000123.0, false,
                u"{\"title\":\"t\"}"_s, 7},
            {}},
        {"tombstone without data", R"({"type":"task","id":"X","updatedAt":5,"deleted":true,"seq":8})",
            SyncRecord{u"task"_s, u"X"_s, 5, true, std::nullopt, 8}, {}},
        {"data and seq null",
            R"({"type":"task","id":"X","updatedAt":5,"deleted":true,"data":null,"seq":null})",
            SyncRecord{u"task"_s, u"X"_s, 5, true, std::nullopt, std::nullopt}, {}},
        {"fraction in updatedAt, unknown key",
            R"({"type":"task","id":"X","updatedAt":5.25,"deleted":false,"data":"{}","extra":[1]})",
            SyncRecord{u"task"_s, u"X"_s, 5.25, false, u"{}"_s, std::nullopt}, {}},
        {"whole seq written with a fraction",
            R"({"type":"task","id":"X","updatedAt":5,"deleted":false,"seq":9.0})",
            SyncRecord{u"task"_s, u"X"_s, 5, false, std::nullopt, 9}, {}},
        {"no deleted", R"({"type":"task","id":"X","updatedAt":5,"data":"{}"})", std::nullopt, u"deleted"_s},
        {"deleted null", R"({"type":"task","id":"X","updatedAt":5,"deleted":null})", std::nullopt,
            u"deleted"_s},
        {"id a number", R"({"type":"task","id":5,"updatedAt":5,"deleted":false})", std::nullopt, u"id"_s},
        {"updatedAt a text", R"({"type":"task","id":"X","updatedAt":"5","deleted":false})", std::nullopt,
            u"updatedAt"_s},
        {"data an object", R"({"type":"task","id":"X","updatedAt":5,"deleted":false,"data":{}})",
            std::nullopt, u"data"_s},
        {"seq with a fraction", R"({"type":"task","id":"X","updatedAt":5,"deleted":false,"seq":1.5})",
            std::nullopt, u"seq"_s},
        {"no type", R"({"id":"X","updatedAt":5,"deleted":false})", std::nullopt, u"type"_s},
        {"not an object", R"([1,2])", std::nullopt, QString()},
        {"not JSON", "<html>", std::nullopt, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SyncResult<SyncRecord> read = parse(c.json, &SyncRecord::read);
        // ASSERT leaves the test at the first mismatch because the branches below call `value()`
        // or `failure()`, each of which needs the matching outcome. Rows after a failing one are
        // therefore not run.
        ASSERT_EQ(read.ok(), c.record.has_value());
        if (c.record) {
            // Exact comparison works for the millisecond times: 1760000000123 is far below 2^53,
            // so a double holds it without rounding.
            EXPECT_EQ(read.value(), *c.record);
        } else {
            EXPECT_EQ(failurePath(read.failure()), c.path);
        }
    }
}

TEST(SyncRecord, WritesOnlyTheKeysItHas)
{
    // seq is nullopt, as for a record that has no sequence number yet. The key has to be left out
    // altogether, not written as null.
    const SyncRecord live{u"task"_s, u"AB"_s, 1760000000123.0, false, u"{\"a\":1}"_s, std::nullopt};
    EXPECT_EQ(text(live.toJson()),
        R"({"data":"{\"a\":1}","deleted":false,"id":"AB","type":"task","updatedAt":1760000000123})")
        << "no seq key, and a whole millisecond count without fraction or exponent";
    // Trailing zeros are where a number writer might switch to an exponent (1.76e12), so this
    // value pins the plain digits. The missing payload must leave no `data` key.
    const SyncRecord tombstone{u"note"_s, u"CD"_s, 1760000000000.0, true, std::nullopt, std::nullopt};
    EXPECT_EQ(
        text(tombstone.toJson()), R"({"deleted":true,"id":"CD","type":"note","updatedAt":1760000000000})");
    // Picks the values most easily lost on a round trip: a fractional time, an empty but present
    // payload, and a seq. If the empty text came back as nullopt, the comparison would fail, since
    // an engaged optional never equals an empty one.
    const SyncRecord pulled{u"note"_s, u"CD"_s, 12.5, false, u""_s, 3};
    const SyncResult<SyncRecord> back = WireObject::parse(text(pulled.toJson()), &SyncRecord::read);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), pulled) << "an empty payload text stays a payload";
}

TEST(SyncWire, ReadsAccountReplies)
{
    // `mustChange()` folds a missing key, null and false into false, so only an explicit true asks
    // for a new password. `name` likewise treats missing and null alike, as nullopt.
    const struct
    {
        const char *name;
        const char *json;
        bool mustChange;
        // The expected user name. The underscore keeps it apart from `name`, the label of the row.
        std::optional<QString> name_;
    } users[] = {
        {"no key", R"({"token":"t","user":{"id":1,"email":"a@b"}})", false, std::nullopt},
        {"null", R"({"token":"t","user":{"id":1,"email":"a@b","mustChangePassword":null,"name":null}})",
            false, std::nullopt},
        {"false", R"({"token":"t","user":{"id":1,"email":"a@b","mustChangePassword":false,"name":"점검"}})",
            false, u"점검"_s},
        {"true", R"({"token":"t","user":{"id":1,"email":"a@b","mustChangePassword":true}})", true,
            std::nullopt},
    };
    for (const auto &c : users) {
        SCOPED_TRACE(c.name);
        const SyncResult<AuthResponse> read = parse(c.json, &AuthResponse::read);
        // The streamed message is evaluated only when the assertion fails, so `failure()` is not
        // called on a successful read.
        ASSERT_TRUE(read.ok()) << failurePath(read.failure()).toStdString();
        EXPECT_EQ(read.value().token, u"t"_s);
        EXPECT_EQ(read.value().user.id, 1);
        EXPECT_EQ(read.value().user.email, u"a@b"_s);
        EXPECT_EQ(read.value().user.mustChange(), c.mustChange);
        EXPECT_EQ(read.value().user.name, c.name_);
    }

    // Paths of nested objects are joined with a dot. A missing `user` is reported as `user`
    // itself, while a bad key inside it is reported as `user.id` or `user.email`.
    const struct
    {
        const char *name;
        const char *json;
        QString failsAt; // empty: reads
    } replies[] = {
        {"auth without user", R"({"token":"t"})", u"user"_s},
        {"user id with a fraction", R"({"token":"t","user":{"id":1.5,"email":"a"}})", u"user.id"_s},
        {"user without email", R"({"token":"t","user":{"id":1}})", u"user.email"_s},
    };
    for (const auto &c : replies) {
        SCOPED_TRACE(c.name);
        const SyncResult<AuthResponse> read = parse(c.json, &AuthResponse::read);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(failurePath(read.failure()), c.failsAt);
    }

    // `ai` is optional in this reply: without it the read succeeds and the field stays empty.
    const SyncResult<MeResponse> withoutAI = parse(R"({"user":{"id":2,"email":"b"}})", &MeResponse::read);
    ASSERT_TRUE(withoutAI.ok());
    EXPECT_FALSE(withoutAI.value().ai.has_value());
    // `used` is written as 1.0 and must still read as the integer 1. `source` is absent and
    // becomes nullopt.
    const SyncResult<MeResponse> withAI = parse(
        R"({"user":{"id":2,"email":"b"},"ai":{"allowed":true,"enabled":false,"used":1.0,"dailyLimit":3}})",
        &MeResponse::read);
    ASSERT_TRUE(withAI.ok());
    // The extra parentheses keep the preprocessor from splitting the braced initializer at its
    // commas into further macro arguments.
    EXPECT_EQ(withAI.value().ai, (AIStatus{true, false, std::nullopt, 1, 3}));
    // `dailyLimit` is left out. The failure has to reach the caller instead of being softened into
    // "no ai status".
    const SyncResult<MeResponse> badAI = parse(
        R"({"user":{"id":2,"email":"b"},"ai":{"allowed":true,"enabled":true,"used":1}})", &MeResponse::read);
    ASSERT_FALSE(badAI.ok());
    EXPECT_EQ(failurePath(badAI.failure()), u"ai.dailyLimit"_s)
        << "an optional object present is read strictly";

    // An id that is taken is still a successful read: the refusal travels as `available` false
    // plus a message, not as a failure.
    const SyncResult<IDCheck> check
        = parse(R"({"id":"abc","available":false,"message":"이미 사용 중"})", &IDCheck::read);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.value().id, u"abc"_s);
    EXPECT_FALSE(check.value().available);
    EXPECT_EQ(check.value().message, u"이미 사용 중"_s);
}

TEST(SyncWire, OneBadPulledRecordFailsTheWholeReply)
{
    const SyncResult<SyncResponse> good = parse(
        R"({"cursor":12,"hasMore":true,"changes":[{"type":"task","id":"A","updatedAt":1,"deleted":true,"seq":12}]})",
        &SyncResponse::read);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value().cursor, 12);
    EXPECT_TRUE(good.value().hasMore);
    // The size is asserted first because `at(0)` on an empty list is out of range.
    ASSERT_EQ(good.value().changes.size(), 1);
    EXPECT_EQ(good.value().changes.at(0).seq, 12);

    // List elements appear in the path with an index counted from 0. In the first row the record A
    // is valid and B lacks `deleted`, so the whole reply fails at `changes[1].deleted` and A is
    // not handed over on its own. `changes` set to null is refused, not taken as an empty list.
    const struct
    {
        const char *name;
        const char *json;
        QString failsAt;
    } cases[] = {
        {"second record without deleted",
            R"({"cursor":3,"hasMore":false,"changes":[{"type":"task","id":"A","updatedAt":1,"deleted":true},{"type":"task","id":"B","updatedAt":1}]})",
            u"changes[1].deleted"_s},
        {"a change that is no object", R"({"cursor":3,"hasMore":false,"changes":[7]})", u"changes[0]"_s},
        {"no cursor", R"({"hasMore":false,"changes":[]})", u"cursor"_s},
        {"changes null", R"({"cursor":3,"hasMore":false,"changes":null})", u"changes"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SyncResult<SyncResponse> read = parse(c.json, &SyncResponse::read);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(failurePath(read.failure()), c.failsAt);
    }
}

TEST(SyncWire, MealRepliesNeedTheirStatusAndNamedFoods)
{
    // Kept apart from its envelope so that it can be wrapped once with `ai` and once without. The
    // second food has only a name, to exercise the defaults for amount and energy.
    const char *meal
        = R"({"isFood":true,"items":[{"name":"김치찌개","amount":"1인분","kcal":450},{"name":"밥"}],)"
          R"("totalKcal":750,"lowKcal":650,"highKcal":850,"carbsG":95,"proteinG":32,"fatG":24,)"
          R"("confidence":"보통","comment":"c"})";
    // The first operand has to be a QByteArray: two plain character pointers cannot be added.
    const QByteArray whole = QByteArray(R"({"meal":)") + meal
        + R"(,"ai":{"allowed":true,"enabled":true,"source":"s","used":1,"dailyLimit":3}})";
    const SyncResult<MealResponse> read = WireObject::parse(whole, &MealResponse::read);
    ASSERT_TRUE(read.ok()) << failurePath(read.failure()).toStdString();
    const MealEstimate &estimate = read.value().meal;
    EXPECT_TRUE(estimate.isFood);
    ASSERT_EQ(estimate.items.size(), 2);
    EXPECT_EQ(estimate.items.at(0).name, u"김치찌개"_s);
    EXPECT_EQ(estimate.items.at(0).kcal, 450);
    EXPECT_EQ(estimate.items.at(1).amount, QString()) << "a food's amount and energy are lenient";
    EXPECT_EQ(estimate.items.at(1).kcal, 0);
    EXPECT_EQ(estimate.totalKcal, 750);
    EXPECT_EQ(estimate.fatG, 24);
    EXPECT_EQ(estimate.confidence, u"보통"_s);
    EXPECT_EQ(read.value().ai, (AIStatus{true, true, u"s"_s, 1, 3}));

    // Unlike in MeResponse, `ai` is required here. A meal reply without it fails even though the
    // estimate itself is complete.
    const SyncResult<MealResponse> withoutAI
        = WireObject::parse(QByteArray(R"({"meal":)") + meal + "}", &MealResponse::read);
    ASSERT_FALSE(withoutAI.ok());
    EXPECT_EQ(failurePath(withoutAI.failure()), u"ai"_s);
    // Amount and energy have defaults but the name does not, so one nameless food fails the whole
    // estimate.
    const SyncResult<MealEstimate> nameless = parse(
        R"({"isFood":true,"items":[{"amount":"1"}],"totalKcal":1,"lowKcal":1,"highKcal":1,"carbsG":1,"proteinG":1,"fatG":1,"confidence":"","comment":""})",
        &MealEstimate::read);
    ASSERT_FALSE(nameless.ok());
    EXPECT_EQ(failurePath(nameless.failure()), u"items[0].name"_s);

    // Written and read back, the estimate keeps every value (the foods get fresh ids).
    MealEstimate copy = WireObject::parse(text(estimate.toJson()), &MealEstimate::read).value();
    // Both lists are known to hold two foods from here on, so the loop can index them in parallel.
    ASSERT_EQ(copy.items.size(), 2);
    for (qsizetype i = 0; i < copy.items.size(); ++i)
        copy.items[i].id = estimate.items.at(i).id;
    // Equality includes the food ids, which is why they had to be copied over before this
    // comparison.
    EXPECT_EQ(copy, estimate);
    const AIStatus status{false, true, std::nullopt, 2, 2};
    // The unset `source` leaves no key behind, and reading the text back gives nullopt again, so
    // the status survives the round trip.
    EXPECT_EQ(text(status.toJson()), R"({"allowed":false,"dailyLimit":2,"enabled":true,"used":2})");
    EXPECT_EQ(WireObject::parse(text(status.toJson()), &AIStatus::read).value(), status);
}

TEST(SyncAPINormalize, MakesABaseAddressOrRefuses)
{
    // Surrounding whitespace and trailing slashes are dropped, while a path such as `/base/path`
    // stays. A missing scheme is filled in from the host: http for loopback, https for anything
    // else. An http address that is typed out is accepted only for loopback, so a private network
    // address is refused like a public one. Blank input, a scheme without a host and a host
    // containing a space give no address.
    const struct
    {
        const char *typed;
        const char *base; // nullptr: badURL
    } cases[] = {
        {"  https://sync.example.org  \n", "https://sync.example.org"},
        {"https://sync.example.org///", "https://sync.example.org"},
        {"https://sync.example.org/base/path//", "https://sync.example.org/base/path"},
        {"localhost:8787", "http://localhost:8787"},
        {"127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"[::1]:8787/", "http://[::1]:8787"},
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"http://127.3.2.1", "http://127.3.2.1"},
        {"sync.example.org:8443", "https://sync.example.org:8443"}, // no scheme, not loopback: TLS
        {"http://sync.example.org", nullptr}, // plain http leaves this machine
        {"http://192.168.0.10:8787", nullptr},
        {"HTTPS://sync.example.org", nullptr}, // the scheme as typed must be lower case
        {"ftp://sync.example.org", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"https://", nullptr},
        {"http://", nullptr},
        {"https://exa mple.org", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QUrl> base = SyncAPI::normalize(QString::fromUtf8(c.typed));
        // Compares only whether there is an address. The message prints the one that was returned,
        // which helps when a row expected a refusal.
        ASSERT_EQ(base.has_value(), c.base != nullptr) << (base ? base->toString().toStdString() : "");
        if (c.base) {
            // Compared as text, so a leftover trailing slash counts as a difference.
            EXPECT_EQ(base->toString(), QString::fromUtf8(c.base));
        }
    }
}

TEST(SyncAPIBlobRedirect, FollowsOnlyToSafeWebAddresses)
{
    const QUrl plain(u"http://127.0.0.1:8787/api/blobs/ab"_s);
    const QUrl secure(u"https://sync.example.org/api/blobs/ab"_s);
    // The asked address decides what may follow. A target starting with `/` replaces the whole
    // path, while `raw/ab` replaces only the last segment, turning `/api/blobs/ab` into
    // `/api/blobs/raw/ab`. From https nothing may drop to http, not even on loopback. From http
    // the target may be loopback or https. Other schemes and an empty location are refused.
    const struct
    {
        const char *name;
        QUrl asked;
        QByteArray location;
        const char *target; // nullptr: refused
    } cases[] = {
        {"relative path", plain, "/blobdata/x?sig=1", "http://127.0.0.1:8787/blobdata/x?sig=1"},
        {"relative to the folder", plain, "raw/ab", "http://127.0.0.1:8787/api/blobs/raw/ab"},
        {"another loopback port", plain, "http://127.0.0.1:9000/b", "http://127.0.0.1:9000/b"},
        {"http to https", plain, "https://cdn.example.org/b", "https://cdn.example.org/b"},
        {"https to another https host", secure, "https://cdn.example.org/b", "https://cdn.example.org/b"},
        {"scheme-relative keeps https", secure, "//cdn.example.org/b", "https://cdn.example.org/b"},
        {"https down to http", secure, "http://127.0.0.1/b", nullptr},
        {"plain http away from this machine", plain, "http://cdn.example.org/b", nullptr},
        {"file", plain, "file:///etc/passwd", nullptr},
        {"data", plain, "data:text/plain,hi", nullptr},
        {"resource", plain, "qrc:/x", nullptr},
        {"empty", plain, "", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The location is resolved against the asked address before it is judged, which is how a
        // relative target gets its scheme and host.
        const std::optional<QUrl> target = SyncAPI::blobRedirectTarget(c.asked, c.location);
        ASSERT_EQ(target.has_value(), c.target != nullptr)
            << (target ? target->toString().toStdString() : "");
        if (c.target) {
            EXPECT_EQ(target->toString(), QString::fromUtf8(c.target));
        }
    }
}
