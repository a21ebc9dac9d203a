/*
 * Loads one packing list row by its three-part key into a query owned by the dialog, then writes
 * that row back through ListaRomaneios with the remark typed. The constructor opens the query and
 * fills the editor, so the handlers work on the row as it was at opening. The button and F12 share
 * bConfirmarClick, the one path that writes. An accepted result means the write returned without
 * an exception.
 */
#include "rma/TfmManFro.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

namespace {
constexpr int kLarguraObf = 150; // OBFNFS
}

TfmManFro::TfmManFro(const ChaveRomaneio &chave, QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmManFro"));
    setWindowTitle(QStringLiteral("Romaneio com saldo não atendido"));
    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(QStringLiteral("Select CmpNfs.CodEmp, CmpNfs.DteNfs, CmpNfs.SeqNfs, CmpNfs.ObfNfs, CmpNfs.SitNfs From CmpNfs"
                                  " Where CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs and CmpNfs.SeqNfs = :SeqNfs"));
    CmpNfs->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    CmpNfs->setUpdateTable(QStringLiteral("CmpNfs"));
    CmpNfs->setParam(QStringLiteral("CodEmp"), chave.codEmp);
    CmpNfs->setParam(QStringLiteral("DteNfs"), chave.dteNfs);
    CmpNfs->setParam(QStringLiteral("SeqNfs"), chave.seqNfs);
    CmpNfs->open();

    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Observações"), this));
    EdObfNfs = new QPlainTextEdit(this);
    EdObfNfs->setObjectName(QStringLiteral("EdObfNfs"));
    // When the key matches no row the editor stays empty, and bConfirmarClick later rejects.
    if (!CmpNfs->isEmpty())
        EdObfNfs->setPlainText(CmpNfs->value(QStringLiteral("OBFNFS")).toString().trimmed());
    l->addWidget(EdObfNfs);
    auto *b = new QHBoxLayout;
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    for (QPushButton *p : {bConfirmar, bCancelar}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    l->addLayout(b);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManFro::bConfirmarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManFro::bCancelarClick);
    setFixedSize(460, 220);
    FormCreate();
}

void TfmManFro::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObfNfs->setFocus();
}

void TfmManFro::bConfirmarClick()
{
    // Upper-casing comes before the length check because it can lengthen text ("ß" becomes "SS").
    // The limit thus applies to exactly what is written: 150 characters plus trailing spaces pass,
    // 151 do not.
    const QString t = EdObfNfs->toPlainText().trimmed().toUpper();
    if (t.size() > kLarguraObf)
        ErroNoCampo(QStringLiteral("Observação com %1 caracteres: o máximo é %2.").arg(t.size()).arg(kLarguraObf), EdObfNfs);
    if (CmpNfs->isEmpty() || !ListaRomaneios::aceitaSaldoNaoAtendido(CmpNfs->value(QStringLiteral("SITNFS")).toString())) {
        reject();
        return;
    }
    try {
        ListaRomaneios::saldoNaoAtendido(*CmpNfs, t);
    } catch (...) {
        // The row as it is now stays in the dialog, the remark typed kept for another try.
        EdObfNfs->setFocus();
        // Rethrown so that accept() is not reached and the guard around the handler still gets the
        // error.
        throw;
    }
    accept();
}

void TfmManFro::bCancelarClick() { reject(); }

void TfmManFro::keyPressEvent(QKeyEvent *e)
{
    // Key events do not pass through connectGuarded, so the handler gets its own guard here.
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { bConfirmarClick(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}
