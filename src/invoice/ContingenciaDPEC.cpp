/*
 * Reads the contingency switch from the configuration file on each call and derives from it, and
 * from a note's two DPEC fields, which commands apply.
 */
#include "invoice/ContingenciaDPEC.h"

#include "nfe/ContratoNFe.h"
#include "platform/files/IniFile.h"
#include "services/NFeUtil.h"

bool ContingenciaDPEC::ligada()
{
    const QString v =
        IniFile(ArquivoConfigNFe()).readString(nfe::kSecaoNFe, QString::fromLatin1(kChave)).trimmed().toUpper();
    return v == QLatin1String("SIM") || v == QLatin1String("S") || v == QLatin1String("1");
}

ContingenciaDPEC::Comandos ContingenciaDPEC::comandos(bool contingenciaLigada, const QString &envDpec,
                                                      const QString &protDpec)
{
    Comandos c;
    const bool dpec = envDpec.trimmed() == QLatin1String("S");
    const bool registrada = dpec && !protDpec.trimmed().isEmpty();
    c.visiveis = contingenciaLigada || dpec;
    // With contingency on, ENVDPEC "S" and a blank PROTDPEC leave all three commands enabled; a
    // filled protocol turns only emitir off.
    c.emitir = contingenciaLigada && !registrada;
    c.enviarSefaz = dpec;
    c.imprimir = dpec;
    return c;
}
