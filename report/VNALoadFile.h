#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QDomDocument;
class QIODevice;
class QTextStream;
class Settings;
class VNATemplateEngine;

// The file service of a test page (LOAD_FILE). A page lets the operator pick a trace or
// definition file, gets its columns back in the frequency unit and value format it asks for,
// and writes data-scheme files, plain column files and equipment lists from its tables.
//
// Files read here:
//   Touchstone one- and two-port files (.s1p, .s2p; suffix in any case);
//   data-scheme files (.odsf), the system's own tables of definition data;
//   equipment lists (.dev, XML);
//   any other file as numeric text columns. CITI files are recognised but not read.
// Numbers are stored as the file holds them; unit and format are applied by GetAll.
//
// Slots answer with a count on success and a small negative code on failure, -1 always
// meaning that no file was chosen. Writers check the page's table before the target is
// opened and write through a QSaveFile, so a refused or failed write leaves an existing
// file whole. Scripts choose files only through the dialogs: a path from a page is refused.
//
// The numeric codes are those of the page constants qt_FileInfo.
class VNALoadFile : public QObject
{
    Q_OBJECT

public:
    enum FileType { TXT = 0, SnP = 1, CTI = 2, ODSF = 3, DEV = 4 };
    enum FreqUnits { F_NONE = 0, Hz = 1, KHz = 2, MHz = 3, GHz = 4 };
    enum Format { DB = 0, MA = 1, RI = 2 };
    enum TypeFreqODSF { FREQ_SF = 0, FREQ_P = 1 };
    enum TypeDataODSF { CAL_KIT = 2, ADAPTER = 3, UNC_ATT = 4, LINE_ACT_UNC = 5, LINE_ACT_UNC_KX = 6, UNC_SHORT = 7 };

    // `settings` may be null (the default folder is then the documents folder).
    explicit VNALoadFile(Settings* settings, QObject* parent = nullptr);
    ~VNALoadFile() override;

    // Binds the page's engine: equipment lists start in its device's "equipment" folder.
    void setTemplateEngine(VNATemplateEngine* engine);

    // Load and SaveFileDev on an explicit path, without a dialog: for the program's own
    // callers (the equipment-list export), never for pages.
    int LoadFromPath(const QString& str_type_file, int type_freq, int type_data, const QString& path_file);
    int SaveFileDevToPath(const QVariantList& _data, const QString& path);

    // What the last load left: the codes of the file's kind, option line or header.
    int getFileType() const { return fileType; }
    int getFreqUnits() const { return freqUnits; }
    int getFormat() const { return format; }
    int getParameter() const { return parameter; }
    double getReference() const { return reference; }
    int getFreqType() const { return freqType; }
    int getDataKind() const { return dataKind; }
    QString getDataFolder() const { return dataFolder; }
    QString getEquipmentFolder() const { return equipmentFolder; }

    // Reads an XML file into `document`. Every XML this object reads comes through here.
    static bool readXml(QIODevice& device, QDomDocument& document, QString* message, int* line, int* column);

public slots:
    // Lets the operator pick a file of the ";"-separated types (s1p, s2p, s4p, odsf, dev, cti,
    // citi) and reads it. The short form expects a data-scheme file of layout P and kind CAL_KIT.
    int Load(const QString& str_type_file);
    int Load(const QString& str_type_file, int type_freq, int type_data);
    // Kept for scripts written for the path form: a path from a page is refused (-1).
    int Load(const QString& str_type_file, int type_freq, int type_data, const QString& path_file);
    // The loaded columns in the unit and format asked for, under "type_file" and the column names.
    QVariantMap GetAll(int _freq_units, int _format);
    // The analyzer's frequency grid, in the unit the page will ask GetAll for: a Touchstone
    // definition must cover it (the operator is asked when it does not).
    void SetSourceFreq(const QVariantList& freq);
    // 0 written; -1 no file chosen; -2 no rows; -3 rows of another width; -4 the chosen file
    // could not be written; -5 a code outside its table.
    int SaveFileDOSF(const QString& default_name, const QVariantList& comment, int type_ODSF, int freq_units,
                     int type_freq, int format, const QVariantList& _data);
    int SaveFile(const QString& type_file, const QVariantList& comment, const QVariantList& _data);
    int SaveFileDev(const QVariantList& _data);
    // Kept for scripts written for the path form: a path from a page is refused (-1).
    int SaveFileDev(const QVariantList& _data, const QString& path);

private:
    using Column = std::vector<double>;

    int loadChosen(const QStringList& types, int type_freq, int type_data, const QString& path);
    int LoadSnP(const QString& path, int valuesPerLine);
    int LoadTXT(const QString& path);
    int LoadODSF(const QString& path, int type_freq, int type_data);
    int LoadDevFile(const QString& path);
    int saveDev(const QVariantList& _data, const QString& path);

    bool applyOptionLine(const QString& line);
    bool applySchemeHeader(const QString& line);

    Column column(const QString& name) const;
    Column GetFreq(int units, const QString& name) const;
    Column GetAmp(int toFormat, const QString& pair) const;
    Column GetPhase(int toFormat, const QString& pair) const;
    Column GetValues(int toFormat, const QString& name) const;
    bool CheckSourceFreq(const Column& freq) const;

    QString proposedSchemePath(const QString& defaultName) const;

    // Column names: of Touchstone data in file column order; of data-scheme files by frequency
    // layout (keys 0, 1) and data kind (keys 2 to 7), empty for other keys.
    static const QStringList& touchstoneNames();
    static QStringList schemeNames(int key);
    // The element names of one equipment item, in order.
    static const QStringList& equipmentNames();
    // A table value as file text: numbers in 'g' notation with 15 significant digits.
    static QString cellText(const QVariant& value);
    // A comment as one "! " line: line breaks inside it become blanks.
    static QString commentLine(const QVariant& comment);
    // True when every row of a page's table holds `width` cells.
    static bool rowsHaveWidth(const QVariantList& rows, int width);
    // A page's table as file rows: the cells of a row separated by blanks.
    static void writeRows(QTextStream& out, const QVariantList& rows);
    // Writes `path` whole or not at all (UTF-8 text through `write`); false when the file
    // cannot be opened or written, and an existing file is then left as it was.
    static bool writeWhole(const QString& path, const std::function<void(QTextStream&)>& write);

    int fileType = TXT;
    int freqType = FREQ_SF;
    int dataKind = CAL_KIT;
    int freqUnits = F_NONE;
    int format = DB;
    int parameter = 0;
    double reference = 0.0;
    bool checkCoverage = false;
    QString dataFolder;
    QString equipmentFolder;
    VNATemplateEngine* engine = nullptr;
    Settings* settings = nullptr;
    QMap<QString, Column> columns;
    QMap<QString, QStringList> equipmentRows;
};
