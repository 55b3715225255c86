#pragma once

#include "gui/addstreamdialog.h"
#include "support/stopsignal.h"

class QLineEdit;
class t_recordTable;

/// "Add Streams from Caster": lists a source table and gives the streams chosen from it.
class ruxTableDlg : public t_addStreamDialog {
    Q_OBJECT

public:
    explicit ruxTableDlg(QWidget* parent);
    ~ruxTableDlg() override;

private:
    QLayout* makeCasterFields();
    int port() const;
    /// The broadcaster and the account that the fields name, percent-encoded and without a path.
    QString casterUrl() const;
    /// Puts a broadcaster first in "casterUrlList", in place of other entries of its host.
    static void addUrl(const QString& url);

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
    t_stopSignal _closed;  ///< ends a download that is still running
};
