// Entry point of the deadline page.
document.body.insertAdjacentHTML('afterbegin', '<div id="app"></div>');
