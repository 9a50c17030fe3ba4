#ifndef VNAMODEL_H
#define VNAMODEL_H

// Numbers in numeric code (model/, accuracy/, results/, acm/): a computation keeps its
// arrays in contiguous vectors (std::vector<double>, complex vectors, Eigen) and reads
// them directly, converts nothing inside its loops, judges a band by the indices of its
// points instead of copying band lists, and turns numbers into QVariant only where a page
// hands them over or fetches them (here SetData and GetNewData). A QVariantList costs a
// heap node per number: at 100,001 points and four ports, boxing takes longer than the
// arithmetic.

#include "ModelStore.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <mutex>

class VNADeviceInfo;
class VNAViewer;

// The general test model behind the uncorrected-parameter, attenuator and
// accuracy-measurement pages.
//
// The page pushes named arrays (SetData; scalars travel as one-element lists), registers
// the plots and tables it shows (RegObserver) and picks a test type (Init). A changed
// input recalculates (Update), the computations write into the viewers, and every changed
// viewer is announced with signalUpdateModel(name, page object) once per page object; the
// page then fetches it with GetNewData.
//
// Batches: SetReCalcForced(false) collects inputs silently; SetReCalcForced(true) runs one
// recalculation and then announces each changed viewer once.
//
// Every operation holds one recursive mutex for its whole run, whichever thread calls it:
// a live page reaches the model from its worker thread (queued requests) and from the GUI
// thread (direct calls), and notifications of a direct call reach the page at once, whose
// handler may call back into the model on the same thread.
//
// To add a computation: a member function reading the store and publishing through the
// setViewer* operations, called from runComputations() for its test type through
// runStep(); it throws VNAMath::Exception when its inputs cannot be computed. What a
// computation publishes reaches the viewers only when it ends without an exception; a
// failed computation is reported through signalError and the update goes on with the next.
class VNAModel : public QObject
{
    Q_OBJECT

public:
    // Test types as the pages' qt_TypeTest names them.
    enum TypeTest {
        T_NONE = 0,
        UncorrectedParameters = 1,
        TCMaPAT = 2,
        Example = 3,
        AccuracyMeasurement = 4,
        AccuracyMeasurementNoUncorrected = 5
    };
    // Viewer kinds as the pages' qt_TypeViewer names them.
    enum TypeViewer { PLOT = 0, TableResult = 1 };

    // deviceText: the analyzer model text the computations recognise a series by.
    explicit VNAModel(const QString& deviceText, QObject* parent = nullptr);
    explicit VNAModel(const VNADeviceInfo& info, QObject* parent = nullptr);
    ~VNAModel() override;

    // Publishing operations of the computations. Each does nothing for a name no viewer
    // is registered under or for empty values; unless quiet, a viewer that changed is
    // announced at once (when automatic updating is on).
    void notifyViewer(const QString& name);
    void setViewerFrequency(const QString& name, const QVariantList& values, bool quiet = false);
    void setViewerLimit(const QString& name, const QVariantList& values, const QString& limit,
                        bool quiet = false);
    void setViewerSeries(const QString& name, const QVariantList& values, int index, bool quiet = false);
    // The same for numbers: a plot keeps them as they are.
    void setViewerFrequencyNumbers(const QString& name, const Numbers& values, bool quiet = false);
    void setViewerLimitNumbers(const QString& name, const Numbers& values, const QString& limit, bool quiet = false);
    void setViewerSeriesNumbers(const QString& name, const Numbers& values, int index, bool quiet = false);
    void setViewerMap(const QString& name, const QString& key, const QVariantMap& map, bool quiet = false);

    // Test-only: a computation that runs in every update in place of those of the test
    // type, with the store as the page pushed it (StoredArray::toVariants). It runs under
    // the model's lock, on the updating thread.
    using Computation = std::function<void(VNAModel& model, const QHash<QString, QVariantList>& store)>;
    void setTestComputation(Computation computation);

    // SetData(name, list, true). Not a slot: a page's script engine converts the list once
    // for every slot of the name that could take a call, so the page has the three-argument
    // slot alone and its two-argument form from a script run as the page's objects are
    // attached (PageCallForms.h).
    void SetData(const QString& name_data, const QVariantList& new_data);

public slots:
    void Process();
    void Init(int type_test_);
    void SetReCalc(bool f);
    void SetReCalcForced(bool f);
    void UpdateAllVieversForced();
    void UpdateAllVievers();
    void Update(bool fUpdate = false);
    void Clear();
    void RemoveViewers();
    void RemoveData();
    void SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r = -1);
    // Page-facing slots that take arrays have one signature per name and no default
    // argument (see the two-argument SetData above).
    void SetData(const QString& name_data, const QVariantList& new_data, bool oneReCalc);
    QVariantMap GetNewData(const QString& name);
    // SetData with the array already converted (by the caller's thread).
    void SetArray(const QString& name_data, StoredArray array, bool oneReCalc);
    void RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt);
    void RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt,
                     const QVariantMap& arg);

signals:
    void signalUpdateModel(const QString& name_qt, const QString& plot_description);
    void signalFinishUpdate();
    void signalError(const QString& message);
    // Ends the worker thread of a live page and deletes the model (VNAThreadModel::Remove).
    void finished();
    // Declared for the page's connection; the model does not emit it.
    void signalEndUpdate();

private:
    // One publishing operation: change the viewer under name, then announce it unless quiet.
    // During a computation the change (which owns its values) waits for the computation's end.
    // `written` names what the change writes ("name", or "name/part" for one series or line).
    template <typename Change>
    void publish(const QString& name, bool nothingToPublish, bool quiet, const QString& written, Change change);
    // Publishes numbers through store(viewer, numbers) unless holds(viewer) finds them in the
    // viewer already and nothing held back writes that part: then the change is only the
    // announcement, and the numbers are not copied.
    template <typename Holds, typename Store>
    void publishNumbers(const QString& name, const QString& part, const Numbers& values, bool quiet, Holds holds,
                        Store store);
    void runComputations();
    // Runs one computation with its publishing held back; true when it ended without an
    // exception, after which what it published reaches the viewers in its order. A failed
    // computation publishes nothing and is reported through signalError.
    bool runStep(const std::function<bool()>& computation);
    // Announces every viewer whose flag is set; with `forced` whatever autoUpdate says.
    void announceChangedViewers(bool forced);
    void emitNotifications(const QList<QPair<QString, QStringList>>& notifications);
    QStringList descriptionsOf(const VNAViewer* viewer) const;

    // The computations of the test types.
    void calcUncorrectedParameters();
    void calcUncorrectedParametersResult();
    bool calcTCMaPAT();
    void calcTCMaPATResult();
    void calcExample();
    void checkReference();
    void calcResidualParameters();
    void calcResidualParametersResult();
    void calcReflectionAccuracy();
    void calcTransmissionAccuracy();

    mutable std::recursive_mutex mutex;
    QString deviceText;
    int type_test = T_NONE;
    ModelStore data;
    QMap<QString, VNAViewer*> observers;
    bool reCalc = true;
    bool autoUpdate = true;
    Computation testComputation;
    // The publishing of the running computation, held back until it ends; null outside one.
    struct HeldBack
    {
        std::vector<std::function<void()>> changes;
        QSet<QString> written;
    };
    HeldBack* heldBack = nullptr;
};

#endif // VNAMODEL_H
