#pragma once

#include <QImage>
#include <QString>

#include "lookup/NomesClassificacao.h"
#include "lookup/PopupPadrao.h"
#include "lookup/TfmPsqPro.h"

class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class RichTextEdit;
class ThGrid;
class TdxColorEdit;

/// The pop-ups of the stock inquiry. Each is made for one use: the inquiry prepares it (the
/// item's key, the texts), runs it (Executa), reads its results and deletes it.

/// "Caracteristicas do Item": the item's notes, read-only.
class TfmPsqObs : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqObs(QWidget *parent = nullptr);
    void AbreItem(const ChaveItem &item);

    Query *EstPro = nullptr;
    RichTextEdit *EdObsPro = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};

/// "Imagem do Item": the item's photo; F5 mails it.
class TfmPsqImg : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqImg(QWidget *parent = nullptr);
    /// Opens the item query on the item and shows its photo (an empty picture when it has none;
    /// the reason in lbErro when the data is not a readable JPEG).
    void AbreItem(const ChaveItem &item);
    /// F5: asks the recipient (pre-filled from CodCliEmail) and hands the photo to the mail
    /// program from a temporary file of the user's own. The mail routine's result; 1 when there
    /// is no photo to send or it could not be written.
    int EnviaFoto();

    QString CodCliEmail; ///< in
    Query *EstPro = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *lbErro = nullptr;
    QImage imagem;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QByteArray m_jpeg;
};

/// "Grade de Estoque": sizes of the item in a company and its stock per colour.
class TfmPsqGrd : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqGrd(QWidget *parent = nullptr);
    void AbreItem(int codEmp, const ChaveItem &item);

    QString CodCor, NomCor; ///< out
    Query *EstTam = nullptr;
    Query *EstQte = nullptr;
    DataSource *DsTam = nullptr;
    DataSource *DsQte = nullptr;
    ThGrid *grTam = nullptr;
    ThGrid *grCor = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void Escolhe() override;

private:
    void DsTamDataChange();
};

/// "Pedidos de Compras": the item's purchase order lines still to be received.
class TfmPsqCmp : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqCmp(QWidget *parent = nullptr);
    void AbreItem(const ChaveItem &item, const QString &titulo);

    Query *CmpPed = nullptr;
    DataSource *DsPed = nullptr;
    ThGrid *grPed = nullptr;
    QLabel *Panel3 = nullptr;
    QLabel *pnApeFor = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void DsPedDataChange();
};

/// "Reservas": the item's order reservations and store-front orders.
class TfmPsqRes : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqRes(QWidget *parent = nullptr);
    void AbreItem(const ChaveItem &item, const QString &titulo);

    Query *PedRes = nullptr;
    Query *LojPed = nullptr;
    DataSource *DsRes = nullptr;
    DataSource *DsPed = nullptr;
    ThGrid *grRes = nullptr;
    ThGrid *grPed = nullptr;
    QLabel *Panel3 = nullptr;
    QLabel *pnApeCli1 = nullptr;
    QLabel *pnApeCli2 = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void DsResDataChange();
    void DsPedDataChange();
};

/// The barcode dialogs: TfmPsqBar (Ctrl+B) and TfmPsqCba (F4 when searching by barcode, which
/// also answers the item's category, type and brand and refuses an empty box). The typed
/// barcode reaches SQL as a bound parameter.
class TfmPsqBar : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqBar(QWidget *parent = nullptr);

    QString CodClp, CodGru, CodSub, CodPro; ///< out
    TdxColorEdit *EdCbaPro = nullptr;
    QPushButton *bPesquisar = nullptr;
    Query *quSql = nullptr;

    void bPesquisarClick();

protected:
    TfmPsqBar(bool categorias, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool m_categorias;

public:
    QString CodCat, CodTip, CodMrc; ///< out, TfmPsqCba only
};

class TfmPsqCba : public TfmPsqBar
{
    Q_OBJECT
public:
    explicit TfmPsqCba(QWidget *parent = nullptr);
};

/// "Similares": the items of the same similarity code with their stock and prices; Enter or
/// a double-click takes one.
class TfmPsqSim : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqSim(QWidget *parent = nullptr);
    /// Lists the items of the similarity code (of the class when not blank).
    void AbreSimilares(const QString &codClp, const QString &simPro);

    QString TabPreco, ExibePrecos;        ///< in
    QString CodClp, CodGru, CodSub, CodPro; ///< out
    Query *EstPro = nullptr;
    Query *EstIte = nullptr;
    DataSource *DsPro = nullptr;
    DataSource *DsIte = nullptr;
    ThGrid *grPro = nullptr;
    ThGrid *grIte = nullptr;
    PainelItem *painel = nullptr;
    QLabel *pnSimPro = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void Escolhe() override;

private:
    void DsProDataChange();
    void DsIteDataChange();
    NomesClassificacao m_nomes{this};
};
