#include "sending/RegistroEnvio.h"

#include <stdexcept>

#include "frame/Comandos.h"
#include "frame/FormsRegistro.h"
#include "notes/TipoNota.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmEditaNFeNotas.h"
#include "platform/db/Query.h"
#include "sending/TfmControle_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLn8_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"

namespace {
/// The command a family names; a name the command table does not have is a fault of the
/// family's declaration, told at registration.
Comando comandoDe(const TipoNota &t, const QString &nome)
{
    for (const Comando &c : TodosComandos())
        if (c.texto() == nome)
            return c;
    throw std::invalid_argument(
        QStringLiteral("Tipo de nota \"%1\" (%2): comando desconhecido \"%3\"").arg(t.nome, t.sigla, nome).toStdString());
}

/// The family's registered row when the form opens (a later registration of the same tag and
/// variant replaces it).
const TipoNota *atual(const QString &sigla) { return TiposNota::busca(sigla, VarianteNota::NFe); }
} // namespace

void RegistraFormulariosEnvio()
{
    // Each NF-e family that names its send list's, follow-up's and NF-e data list's commands
    // gets them, with its own row.
    for (const TipoNota *t : TiposNota::todos()) {
        if (t->variante != VarianteNota::NFe)
            continue;
        const QString sigla = t->sigla;
        if (!t->comandoEnvio.isEmpty()) {
            const bool fornecedor = t->envioAoFornecedor;
            RegistraFormulario(comandoDe(*t, t->comandoEnvio), [sigla, fornecedor](QWidget *p) -> QWidget * {
                const TipoNota *tipo = atual(sigla);
                if (!tipo)
                    return nullptr;
                if (fornecedor)
                    return new TfmManLnRMA_NFE(*tipo, p);
                return new TfmManLn7_NFE(*tipo, p);
            });
        }
        if (!t->comandoAcompanhamento.isEmpty())
            RegistraFormulario(comandoDe(*t, t->comandoAcompanhamento), [sigla](QWidget *p) -> QWidget * {
                const TipoNota *tipo = atual(sigla);
                return tipo ? new TfmManLn8_NFE(*tipo, p) : nullptr;
            });
        // Its own list of notes to open the NF-e data editor from.
        if (!t->comandoEditor.isEmpty())
            RegistraFormulario(comandoDe(*t, t->comandoEditor), [sigla](QWidget *p) -> QWidget * {
                const TipoNota *tipo = atual(sigla);
                return tipo ? new TfmEditaNFeNotas(*tipo, p) : nullptr;
            });
    }
    RegistraFormulario(Comando::CONTROLE_NFE, [](QWidget *p) { return new TfmControle_NFE(p); });
    // The NF-e data editor: the send list's current note, by its kind's key.
    TfmManLn7_NFE::DefineEditor([](TfmManLn7_NFE &lista, const QString &modo) {
        const ChaveNota c = lista.chaveAtual();
        TFrmEditNfe editor(&lista);
        editor.EditaNFe(c.codEmp, lista.tipo(), c.dteRes, modo, c.numRes, c.seqLib, c.seqFat);
    });
}
