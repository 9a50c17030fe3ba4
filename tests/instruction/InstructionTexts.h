#pragma once

#include "Instruction.h"
#include "LogCapture.h"
#include "Localizator.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The instruction texts of the tests: every key the tests ask for, with the number of arguments
// it takes. Each key's text is the key followed by its placeholders ("Start_x" reads
// "Start_x($1)", "band_to" reads "band_to($1,$2)"), so an expected table reads as keys and still
// shows every argument. The shipped "local_instr" tables must hold every key of this list.
inline const QVector<QPair<QString, int>>& instructionKeys()
{
    static const QVector<QPair<QString, int>> keys = {
        // table heads, units, note
        {"Command", 0}, {"Settings", 0}, {"RfOutputLevel", 0}, {"FrequenciesMhz", 0}, {"NOTE", 0},
        {"Hz", 0}, {"kHz", 0}, {"MHz", 0}, {"GHz", 0}, {"dBm", 0},
        // descriptions
        {"menu_preset", 0}, {"enable_segment_sweep_mode", 0}, {"sp_measurement_mode", 1}, {"CW_generation_mode", 0},
        {"single_sweep_mode", 0}, {"continuous_sweep_mode", 0}, {"output_power_level_to_0_dBm", 0},
        {"output_power_level", 0}, {"absolute_measurement_mode_for_port_p", 1}, {"absolute_measurement_mode", 1},
        {"measurement_normalization", 0}, {"enable_markers", 0}, {"frequency_range", 0}, {"num_of_meas_points", 0},
        {"ifbw_to_x", 1}, {"ifbw", 0}, {"enable_stat_analysis_marker", 0}, {"enable_n_traces", 1},
        {"arrange_traces", 0},
        // calibration
        {"one_port_calibration", 0}, {"full_two_port_calibration", 0}, {"select_kit", 0},
        {"perform_one_port_calibr", 0}, {"perform_two_port_calibr", 0},
        // composite steps
        {"Cable_measurement", 0}, {"Sij_Note_cable", 0}, {"Segment_sweep_for_x_power", 1},
        {"lines_of_segment_table", 0}, {"start_and_stop_frequencies", 0}, {"FkHz_to_FkHz", 0},
        {"segment_sweep_configuration", 0}, {"segment_sweep_configuration_for", 1}, {"line_in_table", 1},
        {"start_stop_freq", 0}, {"band_to", 2}, {"Compression", 0}, {"step_of_output_power_in_segment", 1},
        {"nominal_level", 0}, {"high_level", 0}, {"attenuation_measurement", 1}, {"reflection_measurement", 0},
        {"Segment_sweep_config_for_x_reflection", 1}, {"Display_Configuration_for_source_port_n", 1},
        {"trace_n_of_display", 1},
        // menu words
        {"System", 0}, {"Preset", 0}, {"OK", 0}, {"Apply", 0}, {"Stimulus", 0}, {"sweep_type", 0}, {"segment", 0},
        {"Measurement", 0}, {"S_Parameter", 0}, {"S", 0}, {"Response", 0}, {"Center_F_MHz", 0}, {"Span_0_Hz", 0},
        {"Center_Frequency_F_MHz", 0}, {"Span_Frequency_0_MHz", 0}, {"Trigger", 0}, {"Trigger_Mode", 0},
        {"Single", 0}, {"Continuous", 0}, {"Power", 0}, {"PowerXdBm", 1}, {"OutputPowerXdBm", 1},
        {"Output_Power_x", 1}, {"Absolute", 0}, {"Reciever_SourcePort", 1}, {"Reference_Rcv", 0}, {"R_p", 1},
        {"Abs_R", 0}, {"Calibration", 0}, {"CalKit", 0}, {"name_of_kit", 0}, {"Select", 0}, {"Calibrate", 0},
        {"FullnPortCal", 1}, {"n_Port_SOL_Cal", 1}, {"Select_Ports", 0}, {"Select_Port_n", 1},
        {"FullnPortCalibration", 1}, {"Segment_table", 0}, {"list_ifbw", 0}, {"list_power", 0}, {"Rated", 0},
        {"High", 0}, {"Low", 0}, {"Display", 0}, {"Data_Memory", 0}, {"DataMath", 0}, {"Data_Mem", 0},
        {"Trace", 0}, {"Memorize_Data_Trace", 0}, {"Markers", 0}, {"AddMarker", 0}, {"FMHz", 0}, {"Start_x", 1},
        {"Stop_x", 1}, {"Ifbw_x", 1}, {"MarkerMath", 0}, {"Statistics_ON", 0}, {"Num_of_Traces", 0},
        {"Allocate_Traces", 0},
        // per-test tables
        {"RepeatMeasurements", 0}, {"RepeatMeasurementsForPort", 1}, {"source_port_number_Note", 1},
        {"Sij_Note", 0}, {"ikl_Note", 0}, {"F_Note", 0}, {"port_number_Note", 1}, {"FrequencyTable", 0},
        {"XdBmPowerLevel", 1}, {"receiver_noise_floor_measurement", 0}, {"calibration_", 0}, {"low_", 0},
        {"high_", 0}, {"dB", 0},
    };
    return keys;
}

inline Tools::Localizator instructionTestTable()
{
    QByteArray text = "[instr]\n";
    for (const auto& key : instructionKeys()) {
        QStringList placeholders;
        for (int i = 1; i <= key.second; ++i)
            placeholders.append(QLatin1Char('$') + QString::number(i));
        const QString value = placeholders.isEmpty()
                                  ? key.first
                                  : key.first + QLatin1Char('(') + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
        text += key.first.toUtf8() + " = \"" + value.toUtf8() + "\"\n";
    }
    return Tools::Localizator::fromData(text, QStringLiteral("instruction test table"));
}

// The warnings logged while the capture ran, without those of other components; a key the test
// table lacks shows as the table's own warning.
inline QStringList instructionWarnings(const LogCapture& log)
{
    QStringList warnings;
    for (const QString& message : log.messages(QtWarningMsg)) {
        if (message.startsWith(QLatin1String("Instruction::")) || message.startsWith(QLatin1String("Tools::Localizator")))
            warnings.append(message);
    }
    return warnings;
}

// The literal rows of the settings tables, as the page style sheet expects them.
inline QString instructionRow(const QString& text, const QString& content)
{
    return QStringLiteral("<tr>\n<td class='tess_instr_td tess_instr_td_bottom'>%1</td>\n"
                          "<td class='tess_instr_td tess_instr_td_bottom'>%2</td>\n</tr>\n")
        .arg(text, content);
}

inline QString instructionPlainRow(const QString& text, const QString& content)
{
    return QStringLiteral("<tr>\n<td class='tess_instr_td'>%1</td><td class='tess_instr_td'>%2</td>\n</tr>\n")
        .arg(text, content);
}

inline QString instructionTitle(const QString& text)
{
    return QStringLiteral("<tr>\n<td class='tess_instr_td_title' colspan='2'>%1</td>\n</tr>\n").arg(text);
}

inline QString instructionNote(const QString& text, const QString& content)
{
    return QStringLiteral("<tr>\n<td colspan='2' class='tess_instr_td tess_instr_td_bottom'><table style='border-spacing: "
                          "0px; width: 100%;'><tr><td class='tess_instr_td_note'>%1</td><td "
                          "class='tess_instr_td_content'>%2</td></tr></table></td></tr>\n")
        .arg(text, content);
}

// A chunk: plain rows, the last one with the bottom border.
inline QString instructionChunk(const QVector<QPair<QString, QString>>& rows)
{
    QString html;
    for (int i = 0; i + 1 < rows.size(); ++i)
        html += instructionPlainRow(rows.at(i).first, rows.at(i).second);
    return rows.isEmpty() ? html : html + instructionRow(rows.last().first, rows.last().second);
}
