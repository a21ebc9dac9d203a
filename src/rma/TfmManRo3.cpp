/*
 * Edits one part of the note's header in a dialog bound to the record that the first step holds,
 * so nothing has to be copied between the steps. F12 flushes the boxes into that record, checks it
 * for NF-e, saves it and opens the next step from inside this one; the dialog closes only when
 * that step reports success. The boxes need the header in edit state, hence the repeated calls of
 * edita(). Both ways out end in done(), which discards what was not saved.
 */
#include "rma/TfmManRo3.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "notebase/MontadorCabecalho.h"
#include "notebase/EdDocumento.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "rma/NotaRomaneio.h"

namespace {
const TextosVariante kRo3Variantes[] = {
    {VarianteNota::Papel, "fmManRo3", "Emissão de Nota Fiscal (Romaneio)"},
    {VarianteNota::NFe, "fmManRo3", "Emissão de Nota Fiscal (Romaneio)"},
};

/// The texts trimmed before the save.
const char *const kRo3Aparados[] = {"DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "ENDTRA", "NUMTRA", "BAITRA",
                                    "CIDTRA", "UFETRA", "CEPTRA", "NOMENT", "CGCFOR", "INSFOR", "ENDFOR", "NUMFOR",
                                    "BAIFOR", "CIDFOR", "UFEFOR", "CEPFOR"};

} // namespace

// The chain must carry a note: its pointer is dereferenced here and kept as a reference, so the
// note has to outlive this step.
TfmManRo3::TfmManRo3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kRo3Variantes, parent), m_nota(*cadeia.nota())
{
    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setMinimumHeight(8);
    lay->addWidget(cab);
    MontadorCabecalho m{this, lay, m_nota.fonteCabecalho(), &m_nota.cabecalho()};
    m.inicioPapel(this, true);
    m.placaEVolumes(this);
    EdEspNfs = m.texto(QStringLiteral("EdEspNfs"), QStringLiteral("ESPNFS"), QStringLiteral("Especie:"));
    EdMarNfs = m.texto(QStringLiteral("EdMarNfs"), QStringLiteral("MARNFS"), QStringLiteral("Marca :"));
    EdNumNfs = m.texto(QStringLiteral("EdNumNfs"), QStringLiteral("NUMNFS"), QStringLiteral("Número :"));
    m.pesos(this);

    static const char *const entrega[9] = {"TenFor", "EndFor", "NumFor", "CgcFor", "InsFor",
                                           "BaiFor", "CidFor", "UfeFor", "CepFor"};
    m.entregaPapel({EdNomEnt, EdTenFor, EdEndFor, EdNumFor, EdCgcFor, EdInsFor, EdBaiFor, EdCidFor, EdUfeFor, EdCepFor},
                   entrega);
    // The limits come after the builder calls because these boxes do not exist before them.
    EdUfeFor->setMaxLength(2);
    EdUfeTra->setMaxLength(2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManRo3::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManRo3::bretornarClick);
    FormCreate();
    m_nota.edita();
}

TfmManRo3::~TfmManRo3()
{
    // The child boxes are deleted later, by the base class. Without this, a focus change during
    // their deletion could still be sent to a filter that is already half destroyed.
    for (QWidget *w : findChildren<QWidget *>())
        w->removeEventFilter(this);
}

void TfmManRo3::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManRo3::FormShow()
{
    m_nota.edita();
    EdCgcForExit();
    EdCgcTraExit();
    EdDesNat->setFocus();
}

void TfmManRo3::EdCgcForExit() { EdCgcFor->mascaraPeloTamanho(); }

void TfmManRo3::EdCgcTraExit() { EdCgcTra->mascaraDeCnpj(); }

bool TfmManRo3::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdCgcFor || o == EdCgcTra) {
        auto *ed = static_cast<EdDocumento *>(o);
        if (e->type() == QEvent::FocusOut) {
            // The record is written before the mask is put back, so it takes the text as it stood
            // when the box was left.
            if (FieldBinding *b = FieldBinding::of(ed))
                Application::guard([b] { b->updateRecord(); });
            if (o == EdCgcFor)
                EdCgcForExit();
            else
                EdCgcTraExit();
        } else if (o == EdCgcFor) {
            // Typing or clicking frees the delivery document of its mask until it is left.
            ed->liberaMascara(e);
        }
    }
    return TfmPassoNota::eventFilter(o, e);
}

void TfmManRo3::bcontinuarClick()
{
    // F12 from the keyboard leaves the cursor in its box. Clearing the focus forces the focus-out
    // that writes and masks a document box in eventFilter.
    if (QWidget *w = QApplication::focusWidget(); w && isAncestorOf(w))
        w->clearFocus();
    Query &cab = m_nota.cabecalho();
    m_nota.edita();
    cab.updateRecord();
    if (cadeia().variante() == VarianteNota::NFe) {
        QVariantMap colunas;
        for (const char *c : {"CODCF1", "DESNAT", "NOMENT", "CGCFOR", "INSFOR", "TENFOR", "ENDFOR", "NUMFOR", "BAIFOR",
                              "CIDFOR", "UFEFOR", "CEPFOR"})
            colunas.insert(QLatin1String(c), Database::cleaned(cab.value(QLatin1String(c))));
        const NotaRomaneio::Falta f = NotaRomaneio::ConfereNFe(colunas);
        if (!f.mensagem.isEmpty()) {
            QWidget *caixa = nullptr;
            // Looks for the box bound to the column reported as lacking, ignoring case; it stays
            // null if no box has it. Nothing returns after ErroNoCampo, so the save below relies
            // on that call to break off.
            for (QWidget *w : findChildren<QWidget *>())
                if (FieldBinding *b = FieldBinding::of(w); b && b->fieldName().compare(f.coluna, Qt::CaseInsensitive) == 0)
                    caixa = w;
            ErroNoCampo(f.mensagem, caixa);
        }
    }
    m_nota.grava(kRo3Aparados, EdDesNat);
    // Freight, insurance and expenses can change in this step, so the totals are shown again after
    // the save.
    m_nota.mostraTotais();
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    // The later step was left without finishing. The save ended the editing, so the header is
    // opened again before the user types.
    m_nota.edita();
    EdDesNat->setFocus();
}

void TfmManRo3::done(int r)
{
    // What was typed since the last save is dropped.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
