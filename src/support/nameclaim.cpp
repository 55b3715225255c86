/*
 * Keeps one set of kind-and-name pairs for the whole process, guarded by a mutex. A claim owns at
 * most one pair, swaps it in take() and gives it back when destroyed.
 */
#include "support/nameclaim.h"

#include <mutex>
#include <set>

namespace {

std::mutex takenNamesMutex;
std::set<std::pair<QString, QString>> takenNames; // kind and name

} // namespace

t_nameClaim::~t_nameClaim() {
    const std::scoped_lock lock(takenNamesMutex);
    if (_name) {
        takenNames.erase({_kind, *_name});
    }
}

bool t_nameClaim::take(const QString& name) {
    const std::scoped_lock lock(takenNamesMutex);
    if (!takenNames.emplace(_kind, name).second) {
        return name == _name;
    }
    // The old name goes only once the new one is in, so a refused claim keeps what it had.
    if (_name) {
        takenNames.erase({_kind, *_name});
    }
    _name = name;
    return true;
}

QString t_nameClaim::takeNumbered(const QString& name) {
    QString numbered = name;
    for (int number = 2; !take(numbered); ++number) {
        numbered = name + '_' + QString::number(number);
    }
    return numbered;
}
