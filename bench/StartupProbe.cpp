// Preloaded into a Qt Widgets program (LD_PRELOAD=libstartup-probe.so), it notes when the
// program reaches each stage of its start, one "<stage> <wall us> <cpu us>" line each in the
// file named by STARTUP_PROBE_FILE: the wall-clock time in microseconds since the epoch, and
// the CPU time the process has used since exec (which other work on a shared machine
// hardly moves):
//   loaded   the libraries are loaded and linked; main() comes next
//   app      the application object is being made
//   shown    the first widget was shown (its show() ran)
//   exposed  the window system reports the first window on screen
//   painted  that window's first frame is painted and flushed to the window system
// It watches through an application-wide event filter and changes nothing else; the same
// probe in both programs costs both the same.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long microseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void note(const char* stage)
{
    const long long wallUs = microseconds(CLOCK_REALTIME);
    const long long cpuUs = microseconds(CLOCK_PROCESS_CPUTIME_ID);
    const char* path = std::getenv("STARTUP_PROBE_FILE");
    if (!path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %lld %lld\n", stage, wallUs, cpuUs);
        std::fclose(file);
    }
}

class StageWatcher : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_shown && receiver->isWidgetType()) {
            m_shown = true;
            note("shown");
        } else if (event->type() == QEvent::Expose && !m_painted && receiver->isWindowType()
                   && static_cast<QWindow*>(receiver)->isVisible()) {
            m_painted = true;
            note("exposed");
            // Delivered here, as the application would deliver it next: a widget window
            // paints and flushes its first frame while it handles its first expose.
            const bool handled = receiver->event(event);
            note("painted");
            return handled;
        }
        return false;
    }

private:
    bool m_shown = false;
    bool m_painted = false;
};

void watchStages()
{
    note("app");
    QCoreApplication::instance()->installEventFilter(new StageWatcher);
}

struct LoadedNote {
    LoadedNote() { note("loaded"); }
} loadedNote;

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchStages)
