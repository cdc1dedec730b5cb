export * from './group-name.component';
export * from './lms-lives.component';
export * from './scroll-container.component';
export * from './standings-setting-dialog.component';
export * from './standings-table.component';
export * from './standings-view';
export * from './tournament-standings-table.component';
