#pragma once

#include "corrections/ephstore.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <vector>

/// The base of everything that computes with broadcast ephemerides: a store under a mutex.
///
/// It may be destroyed in any thread, also while the main thread delivers a record.
class ruxEphUser : public QObject {
    Q_OBJECT

public:
    using t_ephPair = ::t_ephPair;

    /// With `connectSlots` the store follows the ephemerides of all streams.
    explicit ruxEphUser(bool connectSlots);
    ~ruxEphUser() override;

    /// Whether the ephemeris was taken; see t_ephPair::put(). Takes the mutex.
    bool putNewEph(t_ephPtr eph);

    /// Hold this while using ephPair(), ephStore() or any ephemeris got from them.
    std::mutex& mutex() const { return _mutex; }
    const t_ephPair* ephPair(t_prn prn) const { return _eph.find(prn); }
    const t_ephStore& ephStore() const { return _eph; }

public slots:
    void slotNewEphGPS(const gpsephemeris& gpseph);
    void slotNewEphGlonass(const glonassephemeris& gloeph);
    void slotNewEphGalileo(const galileoephemeris& galeph);

protected:
    /// Called with the mutex held: after every record that reaches a slot, taken or not, and after
    /// every ephemeris that putNewEph() takes.
    virtual void ephBufferChanged() {}
    /// Waits for a slot that is running, and lets no further record in. A class that overrides
    /// ephBufferChanged() calls this first in its destructor, without the mutex.
    void disconnectSlots();

    mutable std::mutex _mutex;
    t_ephStore _eph;

private:
    struct t_gate;

    void receive(t_ephPtr eph);

    std::shared_ptr<t_gate> _gate;
    std::vector<QMetaObject::Connection> _connections;
};
