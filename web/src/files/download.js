// Offers text built in memory as a file download under a suggested name.
import { toast } from '../frame/toast.js';

export function saveFile(name, content, mime) {
  const url = URL.createObjectURL(new Blob([content], { type: mime + ';charset=utf-8' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 2000);
  toast('Datei geladen: ' + name);
}
