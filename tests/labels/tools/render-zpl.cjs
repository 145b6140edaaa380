// Renders every label of a ZPL job to PNG files with an independent ZPL renderer (npm package zpl-renderer-js,
// installed by scripts/install-deps.sh). Usage: node render-zpl.cjs job.zpl dpmm widthMm heightMm outdir
const fs = require("node:fs");
const path = require("node:path");
const { ready } = require("zpl-renderer-js");

(async () => {
  const [job, dpmm, largura, altura, saida] = process.argv.slice(2);
  const { api } = await ready;
  const zpl = fs.readFileSync(job, "latin1");
  const imagens = await api.zplToBase64MultipleAsync(zpl, Number(largura), Number(altura), Number(dpmm));
  imagens.forEach((b64, i) => fs.writeFileSync(path.join(saida, `etiqueta-${i + 1}.png`), Buffer.from(b64, "base64")));
  console.log(imagens.length);
  process.exit(0);
})().catch((e) => {
  console.error(String(e));
  process.exit(1);
});
