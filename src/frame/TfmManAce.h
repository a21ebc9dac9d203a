#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class DataSource;
class DbGrid;
class QPushButton;
class Query;

/// The transaction's description for the rights list: NomTra followed by the area of its
/// TipOut tag (" ( Fatura )" for "FAT", ...); a blank or unknown tag adds nothing.
QString DescricaoTransacao(const QString &nomTra, const QString &tipOut);

/// Sets up the user groups offered for editing (every group but 1).
void PreparaGrupos(Query &quGrupos);
/// Sets up the rights rows of one group in a module (parameters TipTra and CodGUs), with
/// cached updates whose change statement writes TipAce and FlgTrg of the row as fetched
/// (only what changed); the key CodGUs, CodTra, TipTra reads a saved row again.
void PreparaAcessos(Query &quAcessos);

/// "Acessos": the rights of each user group per transaction of the module.
///
/// Changes stay in the form until "&Gravar" writes them in one short transaction;
/// "&Cancelar" and "&Fechar" discard them. Nothing is held open on the shared connection
/// while the form waits.
class TfmManAce : public TfmPadrao
{
    Q_OBJECT
public:
    explicit TfmManAce(QWidget *parent = nullptr);
    ~TfmManAce() override;

    Query *quGrupos = nullptr;
    Query *quAcessos = nullptr;
    DataSource *dsGrupos = nullptr;
    DataSource *dsAcessos = nullptr;
    DbGrid *dbgGrupos = nullptr;
    DbGrid *dbgAcessos = nullptr;
    QPushButton *bGravar = nullptr;
    QPushButton *bCancelar = nullptr;
    QPushButton *bFechar = nullptr;

    void bGravarClick();
    void bCancelarClick();
    void bFecharClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void quAcessosStateChange();
    void FimDaAlteracao();
    QString m_codTra; ///< the transaction shown before the rights of another group open
    QString m_tipTra;
};

/// The registration of this library's forms under its former name (see RegistraFormulariosApp).
void RegistraFormulariosAcesso();
