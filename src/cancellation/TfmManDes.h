#pragma once

#include <QList>

#include "cancellation/MinutaDespacho.h"
#include "frame/TfmPadrao.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

/// "Minuta de Despacho": the volume lines of one sent note. Enter on a line edits it, Down on the
/// last one starts a new one, Delete removes it (asked, with the delete right); Enter through the
/// line's boxes writes it (the insert or change right), Esc or Up drops what is being typed. F12
/// with the lines in the grid takes the observation (TfmManDs1) and offers the print.
class TfmManDes : public TfmPadrao
{
    Q_OBJECT
public:
    TfmManDes(const MinutaDespacho::Chave &chave, QWidget *parent = nullptr);
    ~TfmManDes() override;

    QLabel *pnNumRes = nullptr, *pnEmpresa = nullptr, *pnDteFat = nullptr, *pnCliente = nullptr, *pnUfeFat = nullptr,
           *pnVendedor = nullptr, *pnFrtFat = nullptr, *pnNroNfs = nullptr;
    QLineEdit *EdQtdVol = nullptr, *EdCodUnd = nullptr, *EdNomCon = nullptr, *EdPesDes = nullptr, *EdPesLiqDes = nullptr;
    QTableWidget *grDes = nullptr;
    /// "N" at creation, "S" once the observation was saved.
    QString Concluido = QStringLiteral("N");

    const MinutaDespacho::Chave &chave() const { return m_chave; }
    const MinutaDespacho::Nota &nota() const { return m_nota; }
    const QList<MinutaDespacho::Linha> &linhas() const { return m_linhas; }
    /// Whether a line is being typed (a new one when its sequence is 0).
    bool digitando() const { return m_digitando; }

    void NovaLinha();
    void EditaLinha();
    void ExcluiLinha();
    /// Writes the line typed; a refusal names its box and leaves the line being typed.
    void GravaLinha();
    void CancelaLinha();
    void Concluir();

signals:
    /// The form closed; the browser reads its list again.
    void fechadoEm(const MinutaDespacho::Chave &chave);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void releLinhas(int nroDes = 0, bool ultima = false);
    void habilitaCampos(bool sim);
    MinutaDespacho::Linha linhaDigitada() const;
    bool temDireito(int letra) const;

    MinutaDespacho::Chave m_chave;
    MinutaDespacho::Nota m_nota;
    QList<MinutaDespacho::Linha> m_linhas;
    MinutaDespacho::Linha m_lida;
    bool m_digitando = false;
    bool m_fechando = false;
};

/// "Minuta de Despacho": the manifest's observation; F12 saves it and offers the print, Esc
/// returns without saving.
class TfmManDs1 : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManDs1(TfmManDes *entrada);
    QPlainTextEdit *EdObsDes = nullptr;
    QPushButton *bContinuar = nullptr, *bRetornar = nullptr;
    void bContinuarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TfmManDes *m_entrada;
};
