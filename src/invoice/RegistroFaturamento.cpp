#include "invoice/RegistroFaturamento.h"

#include "frame/FormsRegistro.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmEditaNFeNotas.h"
#include "invoice/TfmManEne.h"
#include "invoice/TfmManLn2.h"
#include "invoice/TfmManLn5.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManLn7_NFE.h"
#include "invoice/TfmManLn8_NFE.h"
#include "platform/db/Query.h"

void RegistraFormulariosFaturamento()
{
    // One line per form: RegistraFormulario(Comando::FAT0201.., [](QWidget *p) { return new TfmMan...(p); });
    RegistraFormulario(Comando::FAT020101, [](QWidget *p) { return new TfmManLno(p); });
    RegistraFormulario(Comando::FATCRIACAO_NFE, [](QWidget *p) { return new TfmManLno(p, VarianteNota::NFe); });
    RegistraFormulario(Comando::FAT020104, [](QWidget *p) { return new TfmManLn5(p); });
    RegistraFormulario(Comando::FAT02040103, [](QWidget *p) { return new TfmManEne(p); });
    RegistraFormulario(Comando::FAT020102, [](QWidget *p) { return new TfmManLn2(p); });
    RegistraFormulario(Comando::FATENVIO_NFE, [](QWidget *p) { return new TfmManLn7_NFE(p); });
    RegistraFormulario(Comando::FATREIMPRIMIR_NFE, [](QWidget *p) { return new TfmManLn8_NFE(p); });
    // The NF-e data editor: the commercial notes from the send list, the other-type and store-front
    // notes from their own lists.
    TfmManLn7_NFE::DefineEditor([](TfmManLn7_NFE &lista, const QString &modo) {
        const auto v = [&lista](const char *c) { return lista.FatPed->value(QString::fromLatin1(c)); };
        TFrmEditNfe editor(&lista);
        editor.EditaNFe(v("CODEMP").toInt(), QStringLiteral("FP"), v("DTERES").toDate(), modo, v("NUMRES").toInt(),
                        v("SEQLIB").toInt(), v("SEQFAT").toInt());
    });
    RegistraFormulario(Comando::FATEDITANFE_FG, [](QWidget *p) { return new TfmEditaNFeNotas(QStringLiteral("FG"), p); });
    RegistraFormulario(Comando::FATEDITANFE_LF, [](QWidget *p) { return new TfmEditaNFeNotas(QStringLiteral("LF"), p); });
}
