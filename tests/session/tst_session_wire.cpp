// The messages on the session and voice sockets: reading the studio's texts with
// the reading rule, the listener's texts, and the binary frames byte for byte.
#include "session/Frames.h"
#include "session/ListenerMessage.h"
#include "session/OutsideText.h"
#include "session/StudioMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

using namespace StudioMessage;

// Stays at global scope because the macro specialises a template of Qt's own; inside a namespace
// it would not compile.
Q_DECLARE_METATYPE(StudioMessage::Message)

namespace {

// A readable form of a read message, so one table column can say what it must be.
QString describe(const std::optional<Message>& m) {
  // A refused message gets a word of its own, so rows for refused and accepted input share one
  // text column.
  if (!m) return "ignored";
  // The branches are chosen at compile time, since the message types have different members and a
  // plain if would not compile for each of them. The last else takes whatever type is left, which
  // has to have a member `t`. A new message type needs its own branch above it.
  return std::visit(
      [](const auto& v) -> QString {
        using T = std::decay_t<decltype(v)>;
        auto b = [](bool x) { return x ? QString("1") : QString("0"); };
        if constexpr (std::is_same_v<T, Waiting>) return "waiting";
        else if constexpr (std::is_same_v<T, TurnedAway>) return "turnedaway";
        else if constexpr (std::is_same_v<T, Full>) return "full";
        else if constexpr (std::is_same_v<T, Password>) return "password wrong=" + b(v.wrong);
        else if constexpr (std::is_same_v<T, Hello>) {
          // The first arg() fills %1 with the rate; the second call fills %2 to %8 in a single
          // pass, in the order given.
          QString s = QString("hello rate=%1 aac=%2 talk=%3 vopus=%4 vconn=%5 vpause=%6 screen=%7 cam=%8")
                          .arg(v.rate).arg(b(v.aac), b(v.talk), b(v.vopus), b(v.vconn), b(v.vpause), b(v.screen), b(v.cam));
          // `scam`, `shot` and `you` are optional, and "-" stands for absent. That keeps a missing
          // value apart from a sent false or 0: `"you":0` reads as "you=0", no `you` at all as
          // "you=-".
          s += " scam=" + (v.scam ? b(*v.scam) : "-") + " shot=" + (v.shot ? b(*v.shot) : "-");
          s += " you=" + (v.you ? QString::number(*v.you) : "-");
          // Added only when the hello carried an A/B part, so a hello without one ends after
          // `you`. Filling the five places in one call also means that a name containing something
          // like "%3" is not itself expanded.
          if (v.ab) s += QString(" ab=%1,%2,%3,%4,%5").arg(b(v.ab->ready), b(v.ab->client), v.ab->name, v.ab->aname, b(v.ab->b));
          return s;
        } else if constexpr (std::is_same_v<T, Typing>) return "typing studio=" + b(v.fromStudio) + " name=" + v.name;
        else if constexpr (std::is_same_v<T, Chat>) {
          // The file part appears only if the message had a file object, which lets a row tell "no
          // file" from a file with an empty id ("file=/0").
          QString s = "chat past=" + b(v.past) + " text=" + v.text + " studio=" + b(v.fromStudio) + " name=" + v.name;
          if (v.file) s += QString(" file=%1/%2").arg(v.file->id).arg(v.file->size);
          return s;
        } else if constexpr (std::is_same_v<T, View>) return "view show=" + b(v.show);
        else if constexpr (std::is_same_v<T, Muted>) return "muted on=" + b(v.on);
        else if constexpr (std::is_same_v<T, Started>) return "started on=" + b(v.on);
        else if constexpr (std::is_same_v<T, React>) return "react e=" + v.e + " name=" + v.name;
        else if constexpr (std::is_same_v<T, People>) {
          return "people since=" + (v.since ? QString::number(*v.since) : "-") + " count=" + QString::number(v.count);
        } else if constexpr (std::is_same_v<T, AB>) {
          return QString("ab %1,%2,%3,%4,%5").arg(b(v.ready), b(v.client), v.name, v.aname, b(v.b));
        } else {
          // `t` may be any JSON value, but a QJsonDocument holds only an array or an object at its
          // top. Wrapping it in an array makes a bare 0, "x" or null printable, hence the brackets
          // in the expected "ping t=[0]".
          return "ping t=" + QString::fromUtf8(QJsonDocument(QJsonArray{v.t}).toJson(QJsonDocument::Compact));
        }
      },
      *m);
}

// Four bytes, lowest first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01. The
// peer picture rows build their ids with it.
QByteArray le32(quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  return QByteArray(b, 4);
}

}  // namespace

// Qt Test pairs the slots by name: it calls `x_data` once to fill a table, then `x` once for each
// row. A slot without a `_data` partner runs once. A renamed slot has to take its partner along,
// or its QFETCH finds no data.
class SessionWireTest : public QObject {
  Q_OBJECT

private slots:
  void outsideCut_data();
  void outsideCut();
  void readingRule_data();
  void readingRule();
  void listenerMessages_data();
  void listenerMessages();
  void peerPicture_data();
  void peerPicture();
  void talkPcmFrame();
  void talkOpusBatch();
  void cameraAndOpusFrames();
};

// A cut ends where a whole character does: no half surrogate pair, no accent
// without its letter, no half flag.
void SessionWireTest::outsideCut_data() {
  // The bound counts UTF-16 units and includes the ellipsis: "abcdefgh" cut to 5 keeps four
  // letters plus "…". A text of exactly 5 units is left as it is.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("cut");  // cut to 5

  QTest::newRow("short enough") << "abcde" << "abcde";
  QTest::newRow("plain") << "abcdefgh" << QString::fromUtf8("abcd\u2026");
  // Seven units: three letters and two pairs of two. Four units would end inside the first pair,
  // so the cut moves back to three.
  QTest::newRow("surrogate pair") << QString::fromUtf8("abc\U0001F525\U0001F525") << QString::fromUtf8("abc\u2026");
  // Here the fourth unit is the "e" and the fifth its accent. Keeping four would change the
  // letter, so both go.
  QTest::newRow("combining accent") << QString::fromUtf8("abce\u0301fgh") << QString::fromUtf8("abc\u2026");
  // A flag is two regional indicators, each a surrogate pair, so this one fills units 2 to 5. A
  // cut after four units would fall between two complete pairs and still leave half a flag;
  // looking for split surrogates alone would not catch it.
  QTest::newRow("flag") << QString::fromUtf8("ab\U0001F1EB\U0001F1F7xyz") << QString::fromUtf8("ab\u2026");
}

void SessionWireTest::outsideCut() {
  QFETCH(QString, text);
  QFETCH(QString, cut);
  QCOMPARE(OutsideText::cut(text, 5), cut);
}

// Raw bytes go in and the wording of `describe` comes out. Only input without a usable, known
// `type` is ignored as a whole; a field that is missing or of the wrong kind falls back to its
// default, and the rest of the message still counts.
void SessionWireTest::readingRule_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("reads");

  // What a hello reads as when it says nothing usable. Many rows below expect exactly this, so a
  // changed default shows up in all of them. `cam` is the one plain flag that starts as true.
  const QString helloDefaults =
      "hello rate=48000 aac=0 talk=0 vopus=0 vconn=0 vpause=0 screen=0 cam=1 scam=- shot=- you=-";
  // Not messages at all.
  QTest::newRow("not json") << QByteArray("hello") << "ignored";
  // The closing brace is missing: a text that breaks off is refused, even though its type could
  // already be read.
  QTest::newRow("truncated") << QByteArray(R"({"type":"hello")") << "ignored";
  QTest::newRow("array") << QByteArray(R"(["hello"])") << "ignored";
  QTest::newRow("no type") << QByteArray(R"({"rate":1})") << "ignored";
  QTest::newRow("type not a string") << QByteArray(R"({"type":7})") << "ignored";
  QTest::newRow("unknown type") << QByteArray(R"({"type":"dance"})") << "ignored";
  QTest::newRow("type case matters") << QByteArray(R"({"type":"Hello"})") << "ignored";
  QTest::newRow("empty") << QByteArray() << "ignored";
  // Admission.
  QTest::newRow("waiting") << QByteArray(R"({"type":"waiting"})") << "waiting";
  QTest::newRow("turnedaway") << QByteArray(R"({"type":"turnedaway","x":1})") << "turnedaway";
  QTest::newRow("full") << QByteArray(R"({"type":"full"})") << "full";
  QTest::newRow("password default") << QByteArray(R"({"type":"password"})") << "password wrong=0";
  QTest::newRow("password wrong") << QByteArray(R"({"type":"password","wrong":true})") << "password wrong=1";
  // Flags are not converted from numbers: 1 is not true here, so the default false stands.
  QTest::newRow("password wrong as 1") << QByteArray(R"({"type":"password","wrong":1})") << "password wrong=0";
  // "hello".
  QTest::newRow("hello bare") << QByteArray(R"({"type":"hello"})") << helloDefaults;
  QTest::newRow("hello rate string") << QByteArray(R"({"type":"hello","rate":"44100"})") << helloDefaults;
  QTest::newRow("hello rate zero") << QByteArray(R"({"type":"hello","rate":0})") << helloDefaults;
  QTest::newRow("hello rate negative") << QByteArray(R"({"type":"hello","rate":-48000})") << helloDefaults;
  // A rate outside 8000 to 192000 is replaced by the default, not moved to the nearest bound:
  // 192001 reads as 48000, not 192000. Both bounds themselves are accepted, as the lowest and
  // highest rows show.
  QTest::newRow("hello rate absurd") << QByteArray(R"({"type":"hello","rate":1000000000})") << helloDefaults;
  QTest::newRow("hello rate just below") << QByteArray(R"({"type":"hello","rate":7999})") << helloDefaults;
  QTest::newRow("hello rate just above") << QByteArray(R"({"type":"hello","rate":192001})") << helloDefaults;
  QTest::newRow("hello rate lowest")
      << QByteArray(R"({"type":"hello","rate":8000})")
      << "hello rate=8000 aac=0 talk=0 vopus=0 vconn=0 vpause=0 screen=0 cam=1 scam=- shot=- you=-";
  QTest::newRow("hello rate highest")
      << QByteArray(R"({"type":"hello","rate":192000})")
      << "hello rate=192000 aac=0 talk=0 vopus=0 vconn=0 vpause=0 screen=0 cam=1 scam=- shot=- you=-";
  // A rate has to be a whole number; 44100.5 is not rounded but dropped for the default. Written
  // as 44100.0 it passes, because the value counts and not the spelling.
  QTest::newRow("hello rate fraction") << QByteArray(R"({"type":"hello","rate":44100.5})") << helloDefaults;
  QTest::newRow("hello rate integral double")
      << QByteArray(R"({"type":"hello","rate":44100.0})")
      << "hello rate=44100 aac=0 talk=0 vopus=0 vconn=0 vpause=0 screen=0 cam=1 scam=- shot=- you=-";
  // Each field differs from its default here, so one that is not read at all makes the row fail.
  // `scam` false and `you` 0 also check that such values are kept and not taken for absent.
  QTest::newRow("hello all set")
      << QByteArray(R"({"type":"hello","rate":96000,"aac":true,"talk":true,"vopus":true,"vconn":true,"vpause":true,)"
                    R"("screen":true,"cam":false,"scam":false,"shot":true,"you":0,)"
                    R"("ab":{"ready":true,"client":true,"name":"Ref","aname":"Mix","b":true}})")
      << "hello rate=96000 aac=1 talk=1 vopus=1 vconn=1 vpause=1 screen=1 cam=0 scam=0 shot=1 you=0 ab=1,1,Ref,Mix,1";
  QTest::newRow("hello cam not a bool") << QByteArray(R"({"type":"hello","cam":0})") << helloDefaults;
  // The largest id that fits 32 unsigned bits. One more, or -1, reads as absent instead of
  // wrapping round to 0 or 4294967295, which could be another listener's id. The 1e300 row needs
  // the range tested before the conversion, since converting a double that does not fit an integer
  // type is undefined in C++.
  QTest::newRow("hello you max")
      << QByteArray(R"({"type":"hello","you":4294967295})")
      << "hello rate=48000 aac=0 talk=0 vopus=0 vconn=0 vpause=0 screen=0 cam=1 scam=- shot=- you=4294967295";
  QTest::newRow("hello you -1") << QByteArray(R"({"type":"hello","you":-1})") << helloDefaults;
  QTest::newRow("hello you 2^32") << QByteArray(R"({"type":"hello","you":4294967296})") << helloDefaults;
  QTest::newRow("hello you 1e300") << QByteArray(R"({"type":"hello","you":1e300})") << helloDefaults;
  QTest::newRow("hello ab not object") << QByteArray(R"({"type":"hello","ab":true})") << helloDefaults;
  QTest::newRow("hello booleans as strings")
      << QByteArray(R"({"type":"hello","aac":"true","talk":"yes","screen":"1"})") << helloDefaults;
  // Chat, typing, reactions, people.
  QTest::newRow("typing default") << QByteArray(R"({"type":"typing"})") << "typing studio=0 name=Listener";
  QTest::newRow("typing studio") << QByteArray(R"({"type":"typing","from":"studio","name":"Eve"})")
                                 << "typing studio=1 name=Eve";
  // Only the exact lower-case "studio" marks the studio as sender; a name that is not a string
  // becomes "Listener".
  QTest::newRow("typing from other") << QByteArray(R"({"type":"typing","from":"Studio","name":5})")
                                     << "typing studio=0 name=Listener";
  QTest::newRow("chat default") << QByteArray(R"({"type":"chat"})") << "chat past=0 text= studio=0 name=Listener";
  // The id arrives as a number and is kept as text, so 12 and "ab" in the next row are both usable
  // ids.
  QTest::newRow("chat file numeric id")
      << QByteArray(R"({"type":"chat","past":true,"text":"hi","from":"studio","name":"S","file":{"id":12,"size":2048}})")
      << "chat past=1 text=hi studio=1 name=S file=12/2048";
  QTest::newRow("chat file bad size")
      << QByteArray(R"({"type":"chat","text":"x","file":{"id":"ab","size":"big"}})")
      << "chat past=0 text=x studio=0 name=Listener file=ab/0";
  // An empty object still counts as a file, with an empty id and size 0; in the next row a plain
  // string in its place gives no file at all.
  QTest::newRow("chat file missing id") << QByteArray(R"({"type":"chat","file":{}})")
                                        << "chat past=0 text= studio=0 name=Listener file=/0";
  QTest::newRow("chat file not object") << QByteArray(R"({"type":"chat","file":"f"})")
                                        << "chat past=0 text= studio=0 name=Listener";
  // Without an emoji the thumb is assumed. The missing name stays empty here, unlike in chat and
  // typing, where it becomes "Listener".
  QTest::newRow("react default") << QByteArray(R"({"type":"react"})") << "react e=👍 name=";
  QTest::newRow("react") << QByteArray(R"({"type":"react","e":"🔥","name":"Bo"})") << "react e=🔥 name=Bo";
  QTest::newRow("people") << QByteArray(R"({"type":"people","since":12.5,"count":3})") << "people since=12.5 count=3";
  // Zero is a real value for `since`; negative and absurdly large ones in the rows below read as
  // absent.
  QTest::newRow("people since zero") << QByteArray(R"({"type":"people","since":0,"count":1})")
                                    << "people since=0 count=1";
  QTest::newRow("people since negative") << QByteArray(R"({"type":"people","since":-5,"count":1})")
                                        << "people since=- count=1";
  QTest::newRow("people since absurd") << QByteArray(R"({"type":"people","since":1e300,"count":1})")
                                      << "people since=- count=1";
  // A count with a fraction becomes 0, not 2.
  QTest::newRow("people no since") << QByteArray(R"({"type":"people","since":"x","count":2.5})")
                                   << "people since=- count=0";
  // Controls.
  QTest::newRow("view") << QByteArray(R"({"type":"view","show":true})") << "view show=1";
  QTest::newRow("muted default") << QByteArray(R"({"type":"muted"})") << "muted on=0";
  // Defaults to on, the opposite of `muted`: a bare "started" means that it has started.
  QTest::newRow("started default") << QByteArray(R"({"type":"started"})") << "started on=1";
  QTest::newRow("started off") << QByteArray(R"({"type":"started","on":false})") << "started on=0";
  QTest::newRow("ab") << QByteArray(R"({"type":"ab","ready":true,"b":true,"name":"B"})") << "ab 1,0,B,,1";
  QTest::newRow("ping no t") << QByteArray(R"({"type":"ping"})") << "ping t=[0]";
  QTest::newRow("ping string t") << QByteArray(R"({"type":"ping","t":"x"})") << R"(ping t=["x"])";
  QTest::newRow("ping object t") << QByteArray(R"({"type":"ping","t":{"a":[1]}})") << R"(ping t=[{"a":[1]}])";
  // An explicit null is echoed as null, while a missing `t` becomes 0 as in the first ping row.
  QTest::newRow("ping null t") << QByteArray(R"({"type":"ping","t":null})") << "ping t=[null]";

  // Strings from outside: every name on one line, without reordering characters
  // and cut to a name's bound; every other string to a line's.
  const QString x150(150, 'x');
  // A name's bound is 100 units, ellipsis included: 99 + 1.
  const QString cutName = QString(99, 'x') + "\u2026";
  // A line's bound is 2000 in the same way: 1999 + 1.
  const QString cutLine = QString(1999, ')') + "\u2026";
  const auto json = [](const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); };
  // The line feed, the tab and U+2028 each turn into a space, while the direction characters
  // U+202E and U+2066 vanish without one, which gives "a b c def".
  QTest::newRow("names on one line, unreordered")
      << json({{"type", "typing"}, {"name", QString::fromUtf8("a\nb\tc\u2028d\u202Ee\u2066f")}})
      << "typing studio=0 name=a b c def";
  QTest::newRow("long chat sender and line")
      << json({{"type", "chat"}, {"name", x150}, {"text", "http://a" + QString(300000, ')')}})
      << "chat past=0 text=http://a" + cutLine.mid(8) + " studio=0 name=" + cutName;
  QTest::newRow("chat line keeps its breaks")
      << json({{"type", "chat"}, {"text", "a\nb"}}) << "chat past=0 text=a\nb studio=0 name=Listener";
  QTest::newRow("long typing name") << json({{"type", "typing"}, {"name", QString(1500000, 'x')}})
                                    << "typing studio=0 name=" + cutName;
  QTest::newRow("long reaction") << json({{"type", "react"}, {"e", x150}, {"name", x150}})
                                 << "react e=" + cutName + " name=" + cutName;
  QTest::newRow("long A/B names") << json({{"type", "ab"}, {"name", x150}, {"aname", QString(1500000, 'x')}})
                                  << "ab 0,0," + cutName + "," + cutName + ",0";
  QTest::newRow("long A/B names in hello")
      << json({{"type", "hello"}, {"ab", QJsonObject{{"name", x150}, {"aname", "A\u202E"}}}})
      << helloDefaults + " ab=0,0," + cutName + ",A,0";
  // With a file attached the text is cut to a name's bound, not a line's, and the cut comes before
  // the extension: 95 letters, the ellipsis and ".pdf" make 100.
  QTest::newRow("long file name keeps its extension")
      << json({{"type", "chat"}, {"from", "studio"}, {"text", x150 + ".pdf"}, {"file", QJsonObject{{"id", 1}}}})
      << "chat past=0 text=" + QString(95, 'x') + "\u2026.pdf studio=1 name=Listener file=1/0";
  // The bound reaches strings nested inside an arbitrary `t`, here in an array within an object.
  QTest::newRow("any other string bounded as a line")
      << json({{"type", "ping"}, {"t", QJsonObject{{"deep", QJsonArray{QString(5000, ')')}}}}})
      << R"(ping t=[{"deep":[")" + cutLine + R"("]}])";
}

void SessionWireTest::readingRule() {
  QFETCH(QByteArray, text);
  QFETCH(QString, reads);
  // Compared as text, so a failing row prints both readings side by side.
  QCOMPARE(describe(StudioMessage::read(text)), reads);
}

// QJsonObject keeps its keys sorted, so the expected bytes list them alphabetically ("app" before
// "type"), not in the order in which a message was put together.
void SessionWireTest::listenerMessages_data() {
  QTest::addColumn<QJsonObject>("message");
  QTest::addColumn<QByteArray>("json");

  QTest::newRow("client mac") << ListenerMessage::client(true) << QByteArray(R"({"app":"mac","type":"client"})");
  QTest::newRow("client phone") << ListenerMessage::client(false) << QByteArray(R"({"app":"ios","type":"client"})");
  // AAC is asked for only if the studio offers it; otherwise the request falls back to "s16". The
  // s24 row shows that the offer has no bearing on other formats.
  QTest::newRow("format aac without studio aac")
      << ListenerMessage::format(ListenerMessage::formatValue("aac", false)) << QByteArray(R"({"type":"format","value":"s16"})");
  QTest::newRow("format aac offered")
      << ListenerMessage::format(ListenerMessage::formatValue("aac", true)) << QByteArray(R"({"type":"format","value":"aac"})");
  QTest::newRow("format s24 either way")
      << ListenerMessage::format(ListenerMessage::formatValue("s24", false)) << QByteArray(R"({"type":"format","value":"s24"})");
  // A name goes out with its blanks, whereas chat text loses its surrounding white space, line
  // feed included.
  QTest::newRow("name untrimmed") << ListenerMessage::name(" Ann ") << QByteArray(R"({"name":" Ann ","type":"name"})");
  QTest::newRow("ping echoes") << ListenerMessage::ping(QJsonValue("t1")) << QByteArray(R"({"t":"t1","type":"ping"})");
  QTest::newRow("chat trimmed") << ListenerMessage::chat("  hi\n", "Ann") << QByteArray(R"({"name":"Ann","text":"hi","type":"chat"})");
  QTest::newRow("pause") << ListenerMessage::pause(true) << QByteArray(R"({"on":true,"type":"pause"})");
  QTest::newRow("ab") << ListenerMessage::ab(false) << QByteArray(R"({"b":false,"type":"ab"})");
  QTest::newRow("react") << ListenerMessage::react("👏") << QByteArray(R"({"e":"👏","type":"react"})");
  QTest::newRow("typing") << ListenerMessage::typing("Ann") << QByteArray(R"({"name":"Ann","type":"typing"})");
}

void SessionWireTest::listenerMessages() {
  QFETCH(QJsonObject, message);
  QFETCH(QByteArray, json);
  QCOMPARE(QJsonDocument(message).toJson(QJsonDocument::Compact), json);
  // These two do not depend on the row. A name of nothing but white space is not worth sending;
  // one with a letter in it is, blanks or not.
  QVERIFY(!ListenerMessage::nameWorthSending(" \t "));
  QVERIFY(ListenerMessage::nameWorthSending(" a "));
}

// A frame is the tag "PCAM", a 32-bit id, one byte with the name's length n, n bytes of name, and
// the picture in whatever remains. The picture thus starts at byte 9 + n, and anything shorter
// than that is refused.
void SessionWireTest::peerPicture_data() {
  QTest::addColumn<QByteArray>("frame");
  QTest::addColumn<bool>("parsed");
  QTest::addColumn<quint32>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("jpeg");

  QTest::newRow("8 bytes is audio") << QByteArray("PCAM") + le32(7) << false << 0u << "" << QByteArray();
  // The length byte promises 5 bytes but 2 follow; trusting it would read past the end of the
  // frame.
  QTest::newRow("name longer than frame") << QByteArray("PCAM") + le32(7) + char(5) + "Bo" << false << 0u << "" << QByteArray();
  // 4 + 4 + 1 + 2 = 11 bytes, nothing left for a picture. The frame is still valid, and its empty
  // picture is what tells the receiver that the camera is gone.
  QTest::newRow("exactly 9 + n: camera gone")
      << QByteArray("PCAM") + le32(0x01020304) + char(2) + "Bo" << true << 0x01020304u << "Bo" << QByteArray();
  // `char(0)` appends a real zero byte; a string literal "\0" would append nothing. The id uses
  // all 32 bits, so it must be read as unsigned.
  QTest::newRow("empty name with picture")
      << QByteArray("PCAM") + le32(4294967295u) + char(0) + "\xFF\xD8jpeg" << true << 4294967295u << ""
      << QByteArray("\xFF\xD8jpeg");
  // The length byte counts the name as sent, 120 bytes, so the picture is found at byte 129. Only
  // then is the name shortened to 99 letters and the ellipsis.
  QTest::newRow("name gated")
      << QByteArray("PCAM") + le32(1) + char(120) + QByteArray(119, 'x') + "\n" + "J" << true << 1u
      << QString(99, 'x') + QString::fromUtf8("\u2026") << QByteArray("J");
  // C3 opens a two-byte UTF-8 character, but 28 is a plain "(" and cannot continue it. The broken
  // byte becomes U+FFFD, the bracket survives and the frame is kept.
  QTest::newRow("ill-formed name")
      << QByteArray("PCAM") + le32(1) + char(2) + "\xC3\x28" + "J" << true << 1u << QString("\uFFFD(") << QByteArray("J");
  QTest::newRow("other tag") << QByteArray("VIDE") + le32(1) + char(0) + "J" << false << 0u << "" << QByteArray();
}

void SessionWireTest::peerPicture() {
  QFETCH(QByteArray, frame);
  QFETCH(bool, parsed);
  QFETCH(quint32, id);
  QFETCH(QString, name);
  QFETCH(QByteArray, jpeg);
  const auto p = Frames::parsePeerPicture(frame);
  QCOMPARE(p.has_value(), parsed);
  // A refused frame has no fields to compare, and reading an empty optional would be undefined.
  if (!p) return;
  QCOMPARE(p->id, id);
  QCOMPARE(p->name, name);
  QCOMPARE(p->jpeg, jpeg);
}

void SessionWireTest::talkPcmFrame() {
  std::vector<float> samples(1024, 0.0f);
  samples[0] = 1.0f;
  samples[1] = -1.0f;
  samples[2] = 0.5f;        // 16383.5 truncates to 16383
  samples[3] = -0.5f;       // toward zero: -16383
  samples[4] = 3.0f;        // beyond full scale: clipped, not wrapped
  // Converting NaN to an integer is undefined in C++, so it has to be caught before that; it goes
  // out as silence. The seventh expected value is the untouched sample after it.
  samples[5] = std::nanf("");
  // The rate is rounded to a whole number, 47999.6 to 48000; truncation would announce 47999.
  const QByteArray f = Frames::talkPcmFrame(samples.data(), int(samples.size()), 47999.6);
  // 8 bytes of header and 1024 samples of 2 bytes each.
  QCOMPARE(f.size(), 2056);
  QCOMPARE(f.left(4), QByteArray("TALK"));
  const auto* b = reinterpret_cast<const uchar*>(f.constData());
  QCOMPARE(qFromLittleEndian<quint32>(b + 4), 48000u);
  // Both signs scale by 32767, so -1 gives -32767 and the lowest 16-bit value, -32768, does not
  // occur.
  const qint16 expected[] = {32767, -32767, 16383, -16383, 32767, 0, 0};
  for (int i = 0; i < 7; ++i) QCOMPARE(qFromLittleEndian<qint16>(b + 8 + 2 * i), expected[i]);
}

void SessionWireTest::talkOpusBatch() {
  const QByteArray batch = Frames::talkOpusBatch({QByteArray(60, 'a'), QByteArray(61, 'b')});
  // After the tag each packet has a 16-bit length in front of it: 2 + 60 and 2 + 61. The second
  // length therefore sits at 4 + 62 = 66 and its packet at 68.
  QCOMPARE(batch.size(), 4 + 62 + 63);
  QCOMPARE(batch.left(4), QByteArray("OPUM"));
  const auto* b = reinterpret_cast<const uchar*>(batch.constData());
  QCOMPARE(qFromLittleEndian<quint16>(b + 4), quint16(60));
  QCOMPARE(qFromLittleEndian<quint16>(b + 66), quint16(61));
  QCOMPARE(batch.mid(68), QByteArray(61, 'b'));
  QVERIFY(Frames::talkOpusBatch({}).isEmpty());  // a batch without packets is not sent
}

void SessionWireTest::cameraAndOpusFrames() {
  // The bare tag says that the camera is off; with a picture, the bytes follow the tag directly
  // and need no length, as they run to the end of the frame.
  QCOMPARE(Frames::cameraOffFrame(), QByteArray("VIDE"));
  QCOMPARE(Frames::cameraFrame("\xFF\xD8"), QByteArray("VIDE\xFF\xD8"));
  // A single packet goes out under "OPUS" without a length, unlike the "OPUM" batch above, where
  // lengths are needed to split the packets again.
  QCOMPARE(Frames::talkOpusFrame(QByteArray(3, 'x')), QByteArray("OPUSxxx"));
}

// Runs on a QCoreApplication, as nothing here needs a window system.
QTEST_GUILESS_MAIN(SessionWireTest)
#include "tst_session_wire.moc"
