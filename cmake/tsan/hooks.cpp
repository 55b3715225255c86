// Tells the thread sanitizer of two orders that Qt guarantees: a queued slot runs after all that
// preceded its signal, and QThread::wait() returns after all that the thread has done. Suppressing
// the reports instead would hide the program's real races. The linker sends the program's calls
// of the functions below through here.

#include <QEvent>
#include <QThread>

#include <sanitizer/tsan_interface.h>

#define RUX_INVOKE_METHOD                                                                          \
    "_ZN11QMetaObject16invokeMethodImplEP7QObjectP"                                                \
    "N9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv"

bool realInvoke(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
                void*) asm("__real_" RUX_INVOKE_METHOD);
void realActivate(QObject*, const QMetaObject*, int,
                  void**) asm("__real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
void realStart(QThread*, QThread::Priority) asm("__real__ZN7QThread5startENS_8PriorityE");
bool realWait(QThread*, QDeadlineTimer) asm("__real__ZN7QThread4waitE14QDeadlineTimer");
bool realWait(QThread*, unsigned long) asm("__real__ZN7QThread4waitEm");

bool invoke(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
            void*) asm("__wrap_" RUX_INVOKE_METHOD);
void activate(QObject*, const QMetaObject*, int,
              void**) asm("__wrap__ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
void start(QThread*, QThread::Priority) asm("__wrap__ZN7QThread5startENS_8PriorityE");
bool wait(QThread*, QDeadlineTimer) asm("__wrap__ZN7QThread4waitE14QDeadlineTimer");
bool wait(QThread*, unsigned long) asm("__wrap__ZN7QThread4waitEm");

namespace {

char eventQueues = 0; ///< only its address matters

bool beforeDelivery(void** receiverAndEvent) {
    if (static_cast<const QEvent*>(receiverAndEvent[1])->type() == QEvent::MetaCall) {
        __tsan_acquire(&eventQueues);
    }
    return false;
}

const bool kRegistered =
    QInternal::registerCallback(QInternal::EventNotifyCallback, beforeDelivery);

bool joinIf(bool ended, QThread* thread) {
    if (ended) {
        __tsan_acquire(thread);
    }
    return ended;
}

} // namespace

bool invoke(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
            void* result) {
    __tsan_release(&eventQueues);
    return realInvoke(object, slot, type, result);
}

void activate(QObject* sender, const QMetaObject* type, int signal, void** arguments) {
    __tsan_release(&eventQueues);
    realActivate(sender, type, signal, arguments);
}

void start(QThread* thread, QThread::Priority priority) {
    QObject::connect(thread, &QThread::finished, [thread] { __tsan_release(thread); });
    realStart(thread, priority);
}

bool wait(QThread* thread, QDeadlineTimer deadline) {
    return joinIf(realWait(thread, deadline), thread);
}

bool wait(QThread* thread, unsigned long milliseconds) {
    return joinIf(realWait(thread, milliseconds), thread);
}

// A report whose earlier stack has left the history matches no suppression.
extern "C" const char* __tsan_default_options() {
    return "history_size=7 suppressions='" RUX_SUPPRESSIONS "'";
}
