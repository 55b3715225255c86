#include "support/nameclaim.h"

#include <mutex>
#include <set>

namespace {

std::mutex takenNamesMutex;
std::set<QString> takenNames;

} // namespace

t_nameClaim::~t_nameClaim() {
    const std::scoped_lock lock(takenNamesMutex);
    if (_name) {
        takenNames.erase(*_name);
    }
}

bool t_nameClaim::take(const QString& name) {
    const std::scoped_lock lock(takenNamesMutex);
    if (!takenNames.insert(name).second) {
        return name == _name;
    }
    if (_name) {
        takenNames.erase(*_name);
    }
    _name = name;
    return true;
}
