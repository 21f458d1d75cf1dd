/*
 * Binds the academics store's getters and its create, update and delete methods into RecordOps
 * bundles for sessions, classes, sections and subjects. The public functions pick a noun and four
 * member pointers, and opsOf turns these into closures over the one AcademicsStore reached through
 * the provider.
 */
#include "providers/school_data/AcademicsOps.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"

namespace {

using List = JsonPtr (AcademicsStore::*)() const;
using Create = QCoro::Task<StoreResult> (AcademicsStore::*)(Json);
using Update = QCoro::Task<StoreResult> (AcademicsStore::*)(int, Json);
using Remove = QCoro::Task<StoreResult> (AcademicsStore::*)(int);

// The member pointers are captured by value, so the closures stay usable after this function
// returns. Payloads are moved through to the store, not copied again.
RecordOps opsOf(SchoolDataProvider& store, const QString& noun, List list, Create create, Update update,
                Remove remove) {
    // The closures keep this plain pointer, so the store must outlive the returned RecordOps.
    AcademicsStore* s = &store.academics();
    return RecordOps{
        noun, [s, list] { return (s->*list)(); },
        [s, create](Json payload) { return (s->*create)(std::move(payload)); },
        [s, update](int position, Json payload) { return (s->*update)(position, std::move(payload)); },
        [s, remove](int position) { return (s->*remove)(position); }};
}

} // namespace

namespace AcademicsOps {

RecordOps sessions(SchoolDataProvider& store) {
    return opsOf(store, QStringLiteral("Academic Session"), &AcademicsStore::sessions,
                 &AcademicsStore::createSession, &AcademicsStore::updateSession,
                 &AcademicsStore::deleteSession);
}

RecordOps classes(SchoolDataProvider& store) {
    return opsOf(store, QStringLiteral("Class"), &AcademicsStore::classes, &AcademicsStore::createClass,
                 &AcademicsStore::updateClass, &AcademicsStore::deleteClass);
}

RecordOps sections(SchoolDataProvider& store) {
    return opsOf(store, QStringLiteral("Section"), &AcademicsStore::sections, &AcademicsStore::createSection,
                 &AcademicsStore::updateSection, &AcademicsStore::deleteSection);
}

RecordOps subjects(SchoolDataProvider& store) {
    return opsOf(store, QStringLiteral("Subject"), &AcademicsStore::subjects, &AcademicsStore::createSubject,
                 &AcademicsStore::updateSubject, &AcademicsStore::deleteSubject);
}

} // namespace AcademicsOps
