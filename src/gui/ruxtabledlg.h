#pragma once

#include "gui/addstreamdialog.h"

class QLineEdit;
class QUrl;
class t_recordTable;

/// "Add Streams from Caster": lists a broadcaster's source table and gives the chosen streams.
class ruxTableDlg : public t_addStreamDialog {
    Q_OBJECT

public:
    explicit ruxTableDlg(QWidget* parent);
    ~ruxTableDlg() override;

private:
    QLayout* makeCasterFields();
    /// The broadcaster and the account that the fields name.
    QUrl casterUrl() const;
    static void addUrl(const QUrl& url);

    void select();
    void slotGetTable();
    void slotShowMap();
    void slotCasterTable();
    void slotNewCaster(const QString& newCasterHost, const QString& newCasterPort);
    void slotCasterHostChanged(const QString& host);

    QComboBox* _host = nullptr;
    QLineEdit* _port = nullptr;
    QLineEdit* _user = nullptr;
    QLineEdit* _password = nullptr;
    QComboBox* _version = nullptr;
    QPushButton* _showButton = nullptr;
    t_recordTable* _table = nullptr;
    QPushButton* _mapButton = nullptr;
    QPushButton* _getButton = nullptr;
    QStringList _allLines; ///< of the last download
};
