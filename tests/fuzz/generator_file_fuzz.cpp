// fuzz-links: qordesk_campaign
// Generator files are user files: any text must load and roll without a crash, a hang or a leak, whatever
// its references do (loops, missing groups, unclosed brackets, lines that name many long lines).

#include "qordesk/campaign/TGenCat.h"
#include "qordesk/campaign/TGenGenerator.h"
#include "qordesk/campaign/TGenGrp.h"
#include "qordesk/campaign/TGenMgr.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// One category holding the generator under test ("Fuzz") and a second one it may name ("Other").
struct Fixture
{
    Fixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Cat"));
        for (const char *name : { "Fuzz", "Other" }) {
            QFile file(folder.filePath(QStringLiteral("Cat/%1.tab").arg(QLatin1String(name))));
            file.open(QIODevice::WriteOnly);
            file.write(":Start\n[Fuzz]\n:Loop\n[Other.Start]\n");
        }
        unsigned seed = 1;
        manager = std::make_unique<TGenMgr>(folder.path(), [seed](int n) mutable {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % unsigned(n));
        });
        generator = manager->FindCategory(QStringLiteral("Cat"))->FindGenerator(QStringLiteral("Fuzz"));
    }

    QTemporaryDir folder;
    std::unique_ptr<TGenMgr> manager;
    TGenGenerator *generator = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    fixture.generator->Load(text.isEmpty() ? QStringLiteral("#") : text);
    fixture.generator->Check();
    // Whatever its lines name, one roll writes no more than its bound.
    if (fixture.generator->RollGroup(QStringLiteral("Start")).size() > TGenMgr::maxRollChars)
        __builtin_trap();
    for (const auto &group : fixture.generator->Groups())
        if (fixture.generator->RollGroup(group->Name()).size() > TGenMgr::maxRollChars)
            __builtin_trap();
    fixture.manager->Generate(QStringLiteral("Cat"), QStringLiteral("Other"));
    return 0;
}
