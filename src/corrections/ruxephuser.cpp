/*
 * Feeds broadcast ephemerides into a store, from the application's signals or by a direct call. A
 * signal first passes a gate shared with its connection, then a slot wraps the record with the
 * current GPS time, and the store changes under its own mutex. On this path the gate's mutex is
 * taken before the store's.
 */
#include "corrections/ruxephuser.h"

#include "app/ruxapp.h"
#include "app/ruxutils.h"

/// Stands between the application's signals and the store, and outlives both: Qt's disconnect
/// does not wait for a direct call that another thread has begun.
struct ruxEphUser::t_gate {
    std::mutex mutex;
    bool open = true;
};

ruxEphUser::ruxEphUser(bool connectSlots) : _gate(std::make_shared<t_gate>()) {
    if (!connectSlots) {
        return;
    }
    const auto follow = [this](auto signal, auto slot) {
        // The captured shared pointer keeps the gate alive after the object is gone, and `this` is
        // used only once the gate is found open.
        const auto deliver = [this, slot, gate = _gate](const auto& record) {
            const std::scoped_lock lock(gate->mutex);
            if (gate->open) {
                (this->*slot)(record);
            }
        };
        _connections.push_back(connect(ruxApp::instance(), signal, deliver));
    };
    follow(&ruxApp::newEphGPS, &ruxEphUser::slotNewEphGPS);
    follow(&ruxApp::newEphGlonass, &ruxEphUser::slotNewEphGlonass);
    follow(&ruxApp::newEphGalileo, &ruxEphUser::slotNewEphGalileo);
}

ruxEphUser::~ruxEphUser() {
    disconnectSlots();
}

void ruxEphUser::disconnectSlots() {
    for (const QMetaObject::Connection& connection : _connections) {
        disconnect(connection);
    }
    _connections.clear();
    // Taking this mutex waits for a delivery in progress, and a later one finds the gate closed. A
    // caller holding _mutex could deadlock here, as the running slot needs it.
    const std::scoped_lock lock(_gate->mutex);
    _gate->open = false;
}

bool ruxEphUser::putNewEph(t_ephPtr eph) {
    const std::scoped_lock lock(_mutex);
    if (!_eph.put(std::move(eph))) {
        return false;
    }
    ephBufferChanged();
    return true;
}

void ruxEphUser::slotNewEphGPS(const gpsephemeris& gpseph) {
    receive(std::make_shared<t_ephGPS>(gpseph, currentGPSTime()));
}

void ruxEphUser::slotNewEphGlonass(const glonassephemeris& gloeph) {
    receive(std::make_shared<t_ephGlo>(gloeph, currentGPSTime()));
}

void ruxEphUser::slotNewEphGalileo(const galileoephemeris& galeph) {
    receive(std::make_shared<t_ephGal>(galeph, currentGPSTime()));
}

void ruxEphUser::receive(t_ephPtr eph) {
    const std::scoped_lock lock(_mutex);
    _eph.put(std::move(eph));
    ephBufferChanged();
}
