/*
 * Asks the cloud for the latest app version and keeps a newer one as properties on the state, from
 * which newVersion() reads it back.
 */
#include "state/appstate.h"
#include "state/versioncompare.h"

#include <QVariant>

namespace {
// The screens read the finding as these properties of the state.
constexpr const char* newVersionProperty = "newVersion";
} // namespace

std::optional<QString> AppState::newVersion() const {
    const QString version = property(newVersionProperty).toString();
    return version.isEmpty() ? std::nullopt : std::optional(version);
}

void AppState::checkForUpdate(std::function<void()> done) {
    // Shared by the early return and the reply, so done runs on both paths; an empty done is
    // allowed.
    const auto finish = [done = std::move(done)] {
        if (done)
            done();
    };
    if (!cloudConfigured())
        return finish();
    openApi().get(QStringLiteral("/app/latest"), [this, finish](const ApiResult& r) {
        // A failed request leaves the earlier finding in place and notifies nobody, yet still
        // finishes.
        if (r.ok()) {
            const QString version = textMember(r.answer, "version");
            if (!version.isEmpty() && isNewerVersion(version)) {
                setProperty(newVersionProperty, version);
                setProperty("updateUrl", textMember(r.answer, "url"));
                setProperty("updateNotes", textMember(r.answer, "notes"));
            } else {
                // An invalid QVariant reads back as empty text, so newVersion() gives none again.
                setProperty(newVersionProperty, QVariant());
            }
            notifyListeners();
        }
        finish();
    });
}
