// history list / history export of the command-line tool, run as a
// program on a real database.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include "history/history_store.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "text/sjis_convert.h"

namespace {

std::string S(const char* utf8) { return *sjis::fromUtf8(utf8); }

store::WaybillRecord row(const char* name, const char* tel, const char* time) {
    store::WaybillRecord r;
    r.time = time;
    r.consignee = {"100-0005", S("東京都千代田区丸の内1-1"), "", S(name), tel};
    r.g1 = S("りんご");
    r.timeBand[0] = true;
    r.special[4] = true;
    r.printer = "waybill";
    r.feedMode = S("手差し");
    r.job = 17;
    return r;
}

}  // namespace

class TestHistoryCli : public QObject {
    Q_OBJECT
private slots:
    void listsNewestFirstWithTheLayoutKeys() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("vamu_Pelican.db"));
        {
            store::HistoryStore h(db.toStdString());
            h.record(row("山田太郎", "03-1234-5678", "2026-12-01 10:00:00"));
            h.record(row("佐藤花子", "06-9999-0000", "2026-12-02 11:00:00"));
        }
        const CliRun all = runCli({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), db}, {});
        QCOMPARE(all.exitCode, 0);
        const QList<QByteArray> lines = all.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("佐藤花子"));
        QCOMPARE(first.value(QStringLiteral("time")).toString(), QStringLiteral("2026-12-02 11:00:00"));
        QCOMPARE(first.value(QStringLiteral("printer")).toString(), QStringLiteral("waybill"));
        QCOMPARE(first.value(QStringLiteral("job")).toInt(), 17);
        QCOMPARE(first.value(QStringLiteral("outcome")).toString(), QStringLiteral("printed"));
        QCOMPARE(first.value(QStringLiteral("feed")).toString(), QStringLiteral("手差し"));
        QCOMPARE(first.value(QStringLiteral("time_band")).toArray().first().toBool(), true);
        QVERIFY(first.value(QStringLiteral("order")).isNull());  // typed on the form
        // Without the print's own keys and with a resolution, a row is input
        // the layout accepts.
        for (const char* key : {"time", "printer", "job", "outcome", "feed", "order", "tracking"}) first.remove(QLatin1String(key));
        first.insert(QStringLiteral("dpix"), 360);
        first.insert(QStringLiteral("dpiy"), 360);
        const CliRun layout = runCli({QStringLiteral("layout")}, QJsonDocument(first).toJson());
        QVERIFY2(layout.exitCode == 0, layout.err.constData());

        const CliRun found = runCli({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), db,
                                     QStringLiteral("--search"), QStringLiteral("0312345678"),
                                     QStringLiteral("--limit"), QStringLiteral("1")}, {});
        QCOMPARE(found.exitCode, 0);
        QCOMPARE(found.out.count('\n'), 1);
        QVERIFY(found.out.contains("山田太郎"));

        const QString csv = dir.filePath(QStringLiteral("out.csv"));
        const CliRun exported = runCli({QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--csv"),
                                        csv, QStringLiteral("--db"), db}, {});
        QCOMPARE(exported.exitCode, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes.count("\r\n"), 3);
    }

    void aMissingFileIsAnEmptyHistoryAndBadUseIsRefused() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("none.db"));
        const CliRun r = runCli({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), db}, {});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!QFile::exists(db));  // listing creates nothing
        const QStringList bad[] = {
            {QStringLiteral("history")},
            {QStringLiteral("history"), QStringLiteral("export")},
            {QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--limit"), QStringLiteral("-1")},
            {QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--csv"), QStringLiteral("x")},
        };
        for (const QStringList& args : bad) QCOMPARE(runCli(args, {}).exitCode, 2);
        const CliRun nowhere = runCli({QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--csv"),
                                       dir.filePath(QStringLiteral("no/such/folder.csv")), QStringLiteral("--db"), db},
                                      {});
        QCOMPARE(nowhere.exitCode, 1);
        QVERIFY(!nowhere.err.isEmpty());
    }

    // Every command that takes a server refuses a password in its connection
    // string before it does anything; service names and passfile= go on to
    // the connection (which finds no server here).
    void aPasswordInAConnectionStringIsRefusedByEveryCommand() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const QString csv = dir.filePath(QStringLiteral("orders.csv"));
        writeFile(csv, "name,zip\n");
        const auto commands = [&](const QString& conninfo) {
            return std::vector<QStringList>{
                {QStringLiteral("server"), QStringLiteral("init"), conninfo},
                {QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--server"), conninfo},
                {QStringLiteral("history"), QStringLiteral("push"), QStringLiteral("--server"), conninfo},
                {QStringLiteral("batch"), QStringLiteral("print"), csv, QStringLiteral("--pdf"), pdf,
                 QStringLiteral("--server"), conninfo},
            };
        };
        const QByteArray message = QStringLiteral("パスワードは接続文字列に書かず、~/.pgpass に書いて下さい").toUtf8();
        const QString nowhere = QStringLiteral("host=") + dir.filePath(QStringLiteral("none"));
        for (const QString& conninfo : {nowhere + QStringLiteral(" password=secret"),
                                        nowhere + QStringLiteral(" PASSWORD = 'se cret'"),
                                        QStringLiteral("postgresql://station:secret@db.invalid/shop"),
                                        QStringLiteral("postgres://db.invalid/shop?password=secret")}) {
            for (const QStringList& args : commands(conninfo)) {
                const CliRun r = runCli(args, {});
                QVERIFY2(r.exitCode == 2 && r.err.contains(message),
                         qPrintable(args.join(u' ') + u'\n' + QString::fromUtf8(r.err)));
                QVERIFY(!QFile::exists(pdf));
            }
        }
        const QString passfile = dir.filePath(QStringLiteral("pgpass"));
        for (const QString& conninfo : {QStringLiteral("no_such_service"), nowhere + QStringLiteral(" passfile=") + passfile}) {
            for (const QStringList& args : commands(conninfo)) {
                const CliRun r = runCli(args, {});
                QVERIFY2(r.exitCode != 0 && !r.err.contains(message),
                         qPrintable(args.join(u' ') + u'\n' + QString::fromUtf8(r.err)));
            }
        }
    }

    // Files the commands may only read stay as they were: another program's
    // SQLite database given as the history, and the history database (or
    // any file that is not text) given as the CSV to write.
    void filesItMayOnlyReadStayUntouched() {
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("o.sqlite"));
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(other.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                                      "INSERT INTO notes(body) VALUES ('keep me');",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        const QByteArray otherBytes = readFile(other);
        const CliRun refused = runCli({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), other}, {});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(QString::fromUtf8(refused.err).contains(QStringLiteral("履歴のデータベースではありません")),
                 refused.err.constData());
        QCOMPARE(readFile(other), otherBytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("o.sqlite")});

        const QString db = dir.filePath(QStringLiteral("vamu_Pelican.db"));
        store::HistoryStore(db.toStdString()).record(row("山田太郎", "03-1234-5678", "2026-12-01 10:00:00"));
        const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
        writeFile(pdf, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
        const QString text = dir.filePath(QStringLiteral("old.csv"));
        writeFile(text, "old,export\r\n");
        const struct {
            QString csv;
            int exitCode;
        } outputs[] = {{db, 1}, {other, 1}, {pdf, 1}, {text, 0}};
        for (const auto& o : outputs) {
            const QByteArray before = readFile(o.csv);
            const CliRun r = runCli({QStringLiteral("history"), QStringLiteral("export"), QStringLiteral("--csv"),
                                     o.csv, QStringLiteral("--db"), db}, {});
            QCOMPARE(r.exitCode, o.exitCode);
            if (o.exitCode != 0) QCOMPARE(readFile(o.csv), before);
        }
        QVERIFY(readFile(text).contains("山田太郎"));
        QCOMPARE(store::HistoryStore(db.toStdString()).list({}).size(), std::size_t{1});
    }

    // A file named as the history that is not one is refused and left as it
    // was, listing or printing; an empty file is an empty history.
    void filesThatAreNoHistoryAreRefusedUntouched() {
        QTemporaryDir dir;
        const QString orders = dir.filePath(QStringLiteral("a.csv"));
        QVERIFY(QFile::copy(QStringLiteral(VP_BATCH_DATA "/shop_utf8_bom.csv"), orders));
        writeFile(dir.filePath(QStringLiteral("notes.txt")), "買い物メモ\n");
        writeFile(dir.filePath(QStringLiteral("a.pdf")), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
        writeFile(dir.filePath(QStringLiteral("empty")), "");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        const auto list = [&](const QString& db) {
            return QStringList{QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), db};
        };
        const struct {
            QStringList args;
            QString db;
            int exitCode;
        } cases[] = {
            {list(dir.filePath(QStringLiteral("notes.txt"))), QStringLiteral("notes.txt"), 1},
            {list(dir.filePath(QStringLiteral("a.pdf"))), QStringLiteral("a.pdf"), 1},
            {list(dir.filePath(QStringLiteral("folder"))), QStringLiteral("folder"), 1},
            {list(dir.filePath(QStringLiteral("empty"))), QStringLiteral("empty"), 0},
            {{QStringLiteral("batch"), QStringLiteral("print"), orders, QStringLiteral("--pdf"), pdf,
              QStringLiteral("--db"), orders},
             QStringLiteral("a.csv"), 1},
        };
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const auto& c : cases) {
            const QString path = dir.filePath(c.db);
            const QByteArray before = QFileInfo(path).isDir() ? QByteArray() : readFile(path);
            const CliRun r = runCli(c.args, {});
            QVERIFY2(r.exitCode == c.exitCode, r.err.constData());
            QVERIFY(r.out.isEmpty());
            if (c.exitCode != 0)
                QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("履歴のデータベースではありません")),
                         r.err.constData());
            if (!QFileInfo(path).isDir()) QCOMPARE(readFile(path), before);
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
        }
    }

    // A damaged history lists the rows that can be read, says how many could
    // not, and stays as it was.
    void aDamagedHistoryListsWhatCanBeReadAndStaysUntouched() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("vamu_Pelican.db"));
        {
            store::HistoryStore h(db.toStdString());
            std::vector<store::WaybillRecord> rows;
            for (int i = 0; i < 300; ++i) {
                rows.push_back(row("山田太郎", "03-1234-5678", "2026-12-01 10:00:00"));
                rows.back().g3 = "goods-" + std::to_string(1000 + i);
            }
            h.record(rows);
        }
        QByteArray bytes = readFile(db);
        const qsizetype at = bytes.indexOf("goods-1150");
        QVERIFY(at > 0);
        constexpr qsizetype kPage = 4096;
        bytes.replace(at / kPage * kPage, kPage, QByteArray(kPage, '\0'));
        writeFile(db, bytes);
        const CliRun r = runCli({QStringLiteral("history"), QStringLiteral("list"), QStringLiteral("--db"), db}, {});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const qsizetype shown = r.out.count('\n');
        QVERIFY2(shown > 280 && shown < 300, r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("読めなかった記録は %1 件").arg(300 - shown)),
                 r.err.constData());
        QCOMPARE(readFile(db), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vamu_Pelican.db")});
    }
};

QTEST_MAIN(TestHistoryCli)
#include "history_cli_test.moc"
