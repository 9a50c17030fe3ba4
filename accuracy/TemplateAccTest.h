#ifndef TEMPLATEACCTEST_H
#define TEMPLATEACCTEST_H

#include "PageCallGuard.h"
#include "VNAMath.h"
#include "VNAViewer.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>

// The page protocol of the accuracy tests and of the calibration-module test.
//
// The test's init() enters its viewers into `observers` under their Qt names; the page
// binds its script objects to them (regObserver), pushes data, calls update(), which
// announces every changed viewer once per script object (viewers in ascending name order,
// then the result table), and fetches each announced viewer with GetNewData(), which
// clears its changed flag. "table_result" is reserved for the test's result table, which
// is never in `observers`: the three table operations serve it, and do nothing here.
//
// Every page-facing slot runs its work inside guarded(): a computation error must reach
// the page as signalError, never leave the slot (a page script would end the process).
//
// The page operations of the tests are virtual: the thread wrapper calls them through the
// test's own type, and its tests put an instrumented test in its place.
//
// To add a test: derive (from BaseAccTest when it has the shared test information), create
// the viewers in its init(), override clear(), and run the work of each new slot through
// guarded(); extend restorePoint() with the state a slot may leave half-changed.
class TemplateAccTest : public QObject
{
    Q_OBJECT

public:
    explicit TemplateAccTest(QObject* parent = nullptr);
    ~TemplateAccTest() override;

signals:
    void signalEndUpdate();
    void signalUpdateModel(const QString& name_qt, const QString& description);
    void finished();
    // A page call failed; the test kept what it had before the call.
    void signalError(const QString& message);

public slots:
    virtual void regObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    virtual void regObserver(const QString& name_object_js, const QString& name_object_qt);
    // Moves user marker num_masker (frequency_r -1) or sets a marker band
    // (frequency_r > frequency_l); other pairs and unknown plots are ignored.
    virtual void SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r);
    virtual void update();
    virtual QVariantMap GetNewData(const QString& name);
    virtual void clear();
    // Ends the test's life: the thread wrapper stops the worker thread on `finished`.
    virtual void Remove();

protected:
    // The result-table half of the protocol; a test without a table keeps these.
    virtual void regObserverTableResult(const QString& js_name, const QVariantMap& arg);
    virtual void updateTableResult();
    virtual QVariantMap getTableResult();
    // What GetNewData answers for `name`: the observer of that name, else the result table
    // for a name holding "table_result", else an empty map. A test with further published
    // tables extends it.
    virtual QVariantMap newData(const QString& name);

    // Runs the work of a page-facing slot. A VNAMath::Exception or std::exception that
    // leaves `work` is logged once as a warning with the slot's name, the state taken by
    // restorePoint() before the work is put back, signalError carries the message, and
    // the slot answers `empty`. Each guard catches on its own: when one guarded slot's
    // work calls another, a failure there is reported there and the outer work goes on,
    // so work that must fail as a whole calls unguarded operations.
    template <typename Result, typename Work>
    Result guarded(const char* slot, Result empty, Work&& work);
    template <typename Work>
    void guarded(const char* slot, Work&& work);

    // A function that puts back what a failing page call may have changed: here the
    // observer map. A test with more state of its own extends the base's function.
    virtual std::function<void()> restorePoint();

    // Emits signalUpdateModel (name, expression) for every script expression of viewer.
    void announce(const QString& name, const VNAViewer& viewer);

    QMap<QString, QSharedPointer<VNAViewer>> observers;

private:
    void registerObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    void reportError(const char* slot, const QString& message);
};

template <typename Result, typename Work>
Result TemplateAccTest::guarded(const char* slot, Result empty, Work&& work)
{
    const std::function<void()> restore = restorePoint();
    bool failed = true;
    bool known = false;
    QString message;
    Result result = ::guardPageCall(slot, empty, [&]() -> Result {
        try {
            Result answer = work();
            failed = false;
            return answer;
        } catch (const VNAMath::Exception& e) {
            message = e.message();
        } catch (const std::exception& e) {
            message = QString::fromLocal8Bit(e.what());
        }
        known = true;
        return empty;
    });
    if (failed) {
        restore();
        // guardPageCall has logged anything else already.
        reportError(known ? slot : nullptr, known ? message : QStringLiteral("unknown exception"));
    }
    return result;
}

template <typename Work>
void TemplateAccTest::guarded(const char* slot, Work&& work)
{
    guarded(slot, false, [&work] {
        work();
        return true;
    });
}

#endif // TEMPLATEACCTEST_H
