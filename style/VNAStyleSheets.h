#pragma once

#include <QString>

// Shared Qt style sheets of the dark dialogs and settings pages. Colours are fixed here;
// every %1 takes a font declaration of the window's scheme (VNAFont::getCss), filled with
// QString::arg so that a sheet with two placeholders gets the same font in both.

inline const QString CSS_LIST_VIEW = QStringLiteral(
    "QListView{       %1       color: white;       border: none; background: #252527;       margin: 0px 0px 0px 0px;}QListWidget:item{color: white;}QListWidget:item::hover{background: rgb(0, 167, 255);}QListWidget {outline: none;}QListWidget:item::selected{background: rgb(0, 90, 255);}QScrollBar:vertical{ background: #252527; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");

inline const QString CSS_SCROLL_BAR_VERTICAL = QStringLiteral(
    "QScrollBar:vertical{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: none;}QScrollBar::handle:vertical{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");

inline const QString CSS_SCROLL_BAR_HORIZONTAL = QStringLiteral(
    "QScrollBar:horizontal{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: 1px solid #373738;}QScrollBar::handle:horizontal{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");

inline const QString CSS_CHECK_BOX = QStringLiteral(
    "QCheckBox{ %1 color:white;}QCheckBox::indicator{ color: white;border: 2px solid rgb(0, 90, 255); }QCheckBox::indicator:checked{ background-color: rgb(0, 167, 255); }QCheckBox::indicator:unchecked{ background-color: transparent; }");

inline const QString CSS_COMBO_BOX_LIST = QStringLiteral(
    "QComboBox QListView{    outline: none;    border: none;    %1    margin: 0px; }QComboBox QListView::item{    %1    color: white;    background-color: rgb(0,90,255);    height: 40px;    width: 100px;    text-align:center;    font-style:normal;}QComboBox QListView::item:selected{    background-color: rgb(0, 167, 255);}");

inline const QString CSS_TEXT_LABEL = QStringLiteral(
    "%1color:white;background-color:#252527;margin:5%;");

inline const QString CSS_INPUT_LABEL = QStringLiteral(
    "%1background:#A0A0A0;color:white;border:0px solid;margin-right:20px;margin-left:0px;");

inline const QString CSS_PUSH_BUTTON = QStringLiteral(
    "QPushButton{       text-align:center;       %1       font-style:normal;       height: 35px;       width: 100px;       color: white;       border: 0px;       background: rgb(0,90,255);       padding:0 0px 0 0px;       margin:0px 0px 0px 0px;       outline: none}QPushButton:hover{       background: rgb(0, 167, 255);}QPushButton:pressed{background: rgb(0, 90, 255);}");

inline const QString CSS_LIST_WIDGET = QStringLiteral(
    "QListWidget{ %1 color:white; outline:none; border: 0px; }QListWidget::item:selected{ color:white; background: rgb(0, 90, 255); }QListWidget::item:hover{ color:white; background: rgb(0, 167, 255); }QScrollBar:vertical{ background: #373738; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }QScrollBar:horizontal{ border: none; background-color: #373738; background-repeat: none; height: 16px; }QScrollBar::handle:horizontal{ background: white; min-width: 20px; border-radius: 8px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");

inline const QString CSS_COMBO_BOX = QStringLiteral(
    "QComboBox{     border: none;     color: white;     outline: none;     background-color: rgb(0,90,255);     height: 35px;     width: 100px;     %1}QComboBox::drop-down{     border-width: 0px;     background-image: url(:/image/Down_white.png);}");
